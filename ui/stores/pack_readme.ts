export const README_NAME = 'readme.txt'

// Three lines telling whoever finds the folder where its samples came from.
export function packReadme(packTitle: string, webOrigin: string, now: Date): Uint8Array {
  const day = now.toISOString().slice(0, 10)
  const text = `Сэмплы скачаны с VANTIX — ${webOrigin}\nПак: ${packTitle}\nДата: ${day}\n`
  return new TextEncoder().encode(text)
}
