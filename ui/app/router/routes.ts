import type { RouteRecordRaw } from 'vue-router'

declare module 'vue-router' {
  interface RouteMeta {
    guest?: boolean
    requiresAuth?: boolean
    requiresArtist?: boolean
    requiresModerator?: boolean
    requiresPartner?: boolean
    requiresAdmin?: boolean
  }
}

const artistOnly = { requiresAuth: true, requiresArtist: true }

export const routes: RouteRecordRaw[] = [
  { path: '/', name: 'Home', component: () => import('@/pages/HomePage.vue') },
  { path: '/search', name: 'Search', component: () => import('@/pages/SearchPage.vue') },
  { path: '/packs', name: 'Packs', component: () => import('@/pages/PacksPage.vue') },
  { path: '/auth', name: 'Auth', component: () => import('@/pages/AuthPage.vue'), meta: { guest: true } },
  { path: '/auth/telegram-auth-token', redirect: { name: 'Auth' } },
  {
    path: '/favourites',
    name: 'Favourites',
    component: () => import('@/pages/FavouritesPage.vue'),
    meta: { requiresAuth: true },
  },
  { path: '/profile', name: 'Profile', component: () => import('@/pages/ProfilePage.vue'), meta: { requiresAuth: true } },
  { path: '/me/packs', name: 'MyPacks', component: () => import('@/pages/creator/MyPacksPage.vue'), meta: artistOnly },
  {
    path: '/me/packs/upload',
    name: 'MyPackUpload',
    component: () => import('@/pages/creator/MyPackUploadPage.vue'),
    meta: artistOnly,
  },
  {
    path: '/me/packs/:id',
    name: 'MyPackDetail',
    component: () => import('@/pages/creator/MyPackDetailPage.vue'),
    meta: artistOnly,
  },
  {
    path: '/moderation',
    name: 'Moderation',
    component: () => import('@/pages/ModerationPage.vue'),
    meta: { requiresAuth: true, requiresModerator: true },
  },
  {
    path: '/me/partnership',
    name: 'Partnership',
    component: () => import('@/pages/PartnershipPage.vue'),
    meta: { requiresAuth: true, requiresPartner: true },
  },
  { path: '/sample/:id', name: 'Sample', component: () => import('@/pages/SamplePage.vue') },
  { path: '/sample-pack/:id', name: 'SamplePack', component: () => import('@/pages/SamplePackPage.vue') },
  { path: '/downloads', name: 'Downloads', component: () => import('@/pages/DownloadsPage.vue') },
  { path: '/library', name: 'Library', component: () => import('@/pages/LibraryPage.vue') },
  { path: '/legal/privacy', name: 'LegalPrivacy', component: () => import('@/pages/legal/PrivacyPage.vue') },
  { path: '/legal/disclaimer', name: 'LegalDisclaimer', component: () => import('@/pages/legal/DisclaimerPage.vue') },
  { path: '/legal/copyright', name: 'LegalCopyright', component: () => import('@/pages/legal/CopyrightPage.vue') },
  { path: '/legal/terms', name: 'LegalTerms', component: () => import('@/pages/legal/TermsPage.vue') },
  {
    path: '/admin',
    component: () => import('@/app/admin/AdminLayout.vue'),
    meta: { requiresAuth: true, requiresAdmin: true },
    children: [
      { path: '', redirect: { name: 'AdminUpload' } },
      { path: 'upload', name: 'AdminUpload', component: () => import('@/pages/admin/AdminUploadPage.vue') },
      { path: 'stats', name: 'AdminStats', component: () => import('@/pages/admin/AdminStatsPage.vue') },
      { path: 'samples', name: 'AdminSamples', component: () => import('@/pages/admin/AdminSamplesPage.vue') },
      { path: 'packs', name: 'AdminPacks', component: () => import('@/pages/admin/AdminPacksPage.vue') },
      { path: 'tags', name: 'AdminTags', component: () => import('@/pages/admin/AdminTagsPage.vue') },
      { path: 'users', name: 'AdminUsers', component: () => import('@/pages/admin/AdminUsersPage.vue') },
      {
        path: 'telegram-stats',
        name: 'AdminTelegramStats',
        component: () => import('@/pages/admin/AdminTelegramStatsPage.vue'),
      },
      { path: 'worker', name: 'AdminWorker', component: () => import('@/pages/admin/AdminWorkerPage.vue') },
    ],
  },
]
