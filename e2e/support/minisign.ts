import crypto from 'node:crypto'

// A throw-away minisign key (Ed25519) for signing test packages: the public key and
// the signature files in minisign's text layout, as the updater reads them.
export interface MinisignKey {
  /** The public key file's text. */
  publicKey: string
  sign: (data: Buffer, trustedComment?: string) => string
}

/**
 * The trusted comment of a release's signature: what the package is, which the updater holds
 * the manifest to. The target and architecture are those of this machine, as the app names them.
 */
export function releaseComment(version: string): string {
  const arch = process.arch === 'x64' ? 'x86_64' : process.arch === 'arm64' ? 'aarch64' : process.arch
  return `timestamp:${Math.floor(Date.now() / 1000)}\tversion:${version} target:linux arch:${arch}`
}

export function minisignKey(): MinisignKey {
  const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519')
  const keyId = crypto.randomBytes(8)
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x!, 'base64url')
  const algorithm = Buffer.from('Ed') // signs the data itself, not its hash
  return {
    publicKey: `untrusted comment: minisign public key ${keyId.toString('hex').toUpperCase()}\n${Buffer.concat([algorithm, keyId, raw]).toString('base64')}\n`,
    sign: (data, trustedComment = `timestamp:${Math.floor(Date.now() / 1000)}`) => {
      const signature = crypto.sign(null, data, privateKey)
      const global = crypto.sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey)
      return [
        'untrusted comment: signature from minisign secret key',
        Buffer.concat([algorithm, keyId, signature]).toString('base64'),
        `trusted comment: ${trustedComment}`,
        global.toString('base64'),
        '',
      ].join('\n')
    },
  }
}
