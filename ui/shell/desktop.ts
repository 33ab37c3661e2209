// Decided once: the desktop shell injects its bridge before any page script runs.
export const isDesktop: boolean = typeof window !== 'undefined' && '__VANTIX_SHELL__' in window
