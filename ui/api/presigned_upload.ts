/**
 * PUTs a file to a pre-signed storage address with its own Content-Type; true on a 2xx answer.
 * The address carries its own signature, so no token goes with it.
 */
export async function putToUploadUrl(uploadUrl: string, file: File): Promise<boolean> {
  try {
    const answer = await fetch(uploadUrl, { method: 'PUT', headers: { 'Content-Type': file.type }, body: file })
    return answer.ok
  } catch {
    return false
  }
}
