// The desktop app's analytics frame: the app's own scheme under a host of its own, so a page of
// another origin than the UI's. The entry page's build emits its file.
export const ANALYTICS_FRAME_ORIGIN = 'vantix://analytics'
export const ANALYTICS_FRAME_PATH = '/analytics-frame.html'
