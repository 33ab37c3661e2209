import fs from 'node:fs'
import path from 'node:path'
import { Ajv2020 } from 'ajv/dist/2020.js'
import addFormats from 'ajv-formats'
import { parse } from 'yaml'
import { repoRoot } from './paths'

interface Operation {
  responses: Record<string, { $ref?: string; content?: Record<string, unknown> }>
}
type Spec = {
  paths: Record<string, Record<string, Operation>>
  components: { responses: Record<string, { content?: Record<string, unknown> }> }
}

const escape = (part: string) => part.replaceAll('~', '~0').replaceAll('/', '~1')

// Checks answers of the reference service against api/openapi.yaml.
export class Contract {
  readonly spec: Spec
  private readonly ajv: Ajv2020
  readonly exercised = new Set<string>()

  constructor() {
    this.spec = parse(fs.readFileSync(path.join(repoRoot, 'api/openapi.yaml'), 'utf8')) as Spec
    this.ajv = new Ajv2020({ strict: false, allErrors: true })
    addFormats.default(this.ajv)
    this.ajv.addSchema({ ...this.spec, $id: 'api' })
  }

  // The errors of `body` against the answer `status` of `method template`, or [] when it fits.
  check(method: string, template: string, status: number, body: unknown): string[] {
    const operation = this.spec.paths[template]?.[method.toLowerCase()]
    if (!operation) return [`${method} ${template} is not in the contract`]
    this.exercised.add(`${method.toUpperCase()} ${template}`)
    const answer = operation.responses[String(status)]
    if (!answer) return [`${method} ${template} has no answer ${status} in the contract`]
    let pointer = `api#/paths/${escape(template)}/${method.toLowerCase()}/responses/${status}`
    let content = answer.content
    if (answer.$ref) {
      const name = answer.$ref.split('/').pop()!
      pointer = `api#/components/responses/${escape(name)}`
      content = this.spec.components.responses[name].content
    }
    if (!content) return body === undefined ? [] : [`${method} ${template} ${status} has no body in the contract`]
    const validate = this.ajv.getSchema(`${pointer}/content/application~1json/schema`)
    if (!validate) return [`no schema for ${method} ${template} ${status}`]
    if (validate(body)) return []
    return (validate.errors ?? []).map((e) => `${method} ${template} ${status}: ${e.instancePath} ${e.message}`)
  }

  // Operations of the contract answered with JSON that no check has exercised.
  unexercised(): string[] {
    const missing: string[] = []
    for (const [template, operations] of Object.entries(this.spec.paths)) {
      if (template.startsWith('/storage/')) continue
      for (const method of Object.keys(operations)) {
        if (!this.exercised.has(`${method.toUpperCase()} ${template}`)) missing.push(`${method.toUpperCase()} ${template}`)
      }
    }
    return missing
  }
}
