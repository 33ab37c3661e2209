/**
 * PUTs a body to a pre-signed storage address and answers the HTTP status; a transport failure throws.
 * The address carries its own signature, so no token goes with it.
 */
export async function putToUploadUrlStatus(uploadUrl: string, body: Blob, contentType: string): Promise<number> {
  const answer = await fetch(uploadUrl, { method: 'PUT', headers: { 'Content-Type': contentType }, body })
  return answer.status
}

/** PUTs a file with its own Content-Type; true on a 2xx answer. */
export async function putToUploadUrl(uploadUrl: string, file: File): Promise<boolean> {
  try {
    const status = await putToUploadUrlStatus(uploadUrl, file, file.type)
    return status >= 200 && status < 300
  } catch {
    return false
  }
}
