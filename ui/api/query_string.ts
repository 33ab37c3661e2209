type QueryValue = unknown

function pair(key: string, value: QueryValue): string {
  return `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`
}

/**
 * Builds a query string key by key in the order given: missing and null values
 * and empty arrays are skipped, arrays repeat their key, records become key[field].
 */
export function buildQueryString(query: Record<string, QueryValue> | undefined): string {
  const pairs: string[] = []
  for (const [key, value] of Object.entries(query ?? {})) {
    if (value === undefined || value === null) continue
    if (Array.isArray(value)) {
      for (const item of value) pairs.push(pair(key, item))
    } else if (typeof value === 'object') {
      for (const [field, item] of Object.entries(value as Record<string, QueryValue>)) {
        pairs.push(pair(`${key}[${field}]`, item))
      }
    } else {
      pairs.push(pair(key, value))
    }
  }
  return pairs.join('&')
}
