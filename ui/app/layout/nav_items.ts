import type { Component } from 'vue'
import {
  Activity,
  ChartBar,
  Download,
  Heart,
  House,
  Library,
  Package,
  Search,
  Tag,
  Upload,
  User,
  Users,
} from 'lucide-vue-next'

export interface NavItem {
  title: string
  url: string
  icon: Component
  authOnly?: boolean
  desktopOnly?: boolean
  adminOnly?: boolean
  artistOnly?: boolean
  moderatorOnly?: boolean
  partnerOnly?: boolean
}

export const mainNavItems: NavItem[] = [
  { title: 'Главная', url: '/', icon: House },
  { title: 'Поиск', url: '/search', icon: Search },
  { title: 'Паки', url: '/packs', icon: Package },
  { title: 'Избранное', url: '/favourites', icon: Heart, authOnly: true },
  { title: 'Профиль', url: '/profile', icon: User, authOnly: true },
  { title: 'Загрузки', url: '/downloads', icon: Download, desktopOnly: true },
  { title: 'Моя библиотека', url: '/library', icon: Library, desktopOnly: true },
]

export const adminNavItems: NavItem[] = [
  { title: 'Загрузить', url: '/admin/upload', icon: Upload },
  { title: 'Статистика', url: '/admin/stats', icon: ChartBar },
  { title: 'Семплы', url: '/admin/samples', icon: Package },
  { title: 'Паки', url: '/admin/packs', icon: Package },
  { title: 'Теги', url: '/admin/tags', icon: Tag },
  { title: 'Пользователи', url: '/admin/users', icon: Users },
  { title: 'Воркер', url: '/admin/worker', icon: Activity },
]

export interface Visibility {
  isAdmin: boolean
  isArtist: boolean
  isModerator: boolean
  isPartner: boolean
  hasToken: boolean
  isDesktop: boolean
}

export function isNavItemVisible(item: NavItem, v: Visibility): boolean {
  return !(
    (item.adminOnly && !v.isAdmin) ||
    (item.artistOnly && !v.isArtist) ||
    (item.moderatorOnly && !v.isModerator) ||
    (item.partnerOnly && !v.isPartner) ||
    (item.authOnly && !v.hasToken) ||
    (item.desktopOnly && !v.isDesktop)
  )
}
