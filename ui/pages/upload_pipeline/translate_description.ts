import { errorDetail } from '@/api'
import type { UploadVariant } from './upload_variant'
import { WIZARD_ENDPOINTS } from './wizard_endpoints'

// Administrators' packs name genres like "Hip-Hop" that the model otherwise translates.
const SYSTEM_PROMPTS: Record<UploadVariant, string> = {
  creator:
    'You translate and shorten text. Output ONLY the result, no quotes, no explanation. Do NOT translate: genre names, artist names, brand names, or technical terms.',
  admin:
    'You translate and shorten text. Output ONLY the result, no quotes, no explanation. Do NOT translate: genre names (Hip-Hop, Trap, etc.), artist names, brand names, product names, or technical terms.',
}
const USER_PROMPT =
  'Translate this sample pack description to Russian and shorten it to 2–4 concise sentences. Keep genre names, artist names, and brands in original language.'

/** The model's text (null when it gave none), or why it failed: "Error: " and the server's detail, or the transport's text. */
export type Translation = { text: string | null } | { failure: string }

/** The description in short Russian from the service's language model. */
export async function translateDescription(description: string, variant: UploadVariant): Promise<Translation> {
  try {
    const { data, error } = await WIZARD_ENDPOINTS[variant].chat({
      model: 'openai/gpt-4o-mini',
      messages: [
        { role: 'system', content: SYSTEM_PROMPTS[variant] },
        { role: 'user', content: `${USER_PROMPT}\n\n${description}` },
      ],
      temperature: 0.3,
      max_tokens: 300,
    })
    if (error !== undefined || !data) return { failure: `Error: ${errorDetail(error, 'LLM error')}` }
    return { text: data.choices?.[0]?.message?.content?.trim() || null }
  } catch (error) {
    return { failure: error instanceof Error ? error.message : String(error) }
  }
}
