import { apiClient } from '@/api'

const SYSTEM_PROMPT =
  'You translate and shorten text. Output ONLY the result, no quotes, no explanation. Do NOT translate: genre names, artist names, brand names, or technical terms.'
const USER_PROMPT =
  'Translate this sample pack description to Russian and shorten it to 2–4 concise sentences. Keep genre names, artist names, and brands in original language.'

/** The description in short Russian from the service's language model, or null when it gave nothing. */
export async function translateDescription(description: string): Promise<string | null> {
  try {
    const { data } = await apiClient.POST('/api/v1/me/llm/openrouter/v1/chat/completions', {
      body: {
        model: 'openai/gpt-4o-mini',
        messages: [
          { role: 'system', content: SYSTEM_PROMPT },
          { role: 'user', content: `${USER_PROMPT}\n\n${description}` },
        ],
        temperature: 0.3,
        max_tokens: 300,
      },
    })
    return data?.choices?.[0]?.message?.content?.trim() || null
  } catch {
    return null
  }
}
