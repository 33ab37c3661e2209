export { apiClient, authClient, errorDetail } from './client'
export { openUrl } from './open_url'
export { tryRefreshToken } from './token_refresh'
export {
  ACCESS_TOKEN_KEY,
  REFRESH_TOKEN_KEY,
  accessToken,
  clearTokens,
  getAccessToken,
  getRefreshToken,
  isAuthenticated,
  setTokens,
} from './tokens'
