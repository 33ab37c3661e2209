import { createApp } from 'vue'
import { createPinia } from 'pinia'
import App from './App.vue'
import { isDesktop } from '@/shell/desktop'
import { startDesktopCounter } from './analytics/desktop_counter'
import { config } from './config'
import { navigationEffects } from './navigation_effects'
import { createAppRouter } from './router'
import './styles.css'

const app = createApp(App)
app.use(createPinia())
const router = createAppRouter(navigationEffects)
app.use(router)
app.mount('#app')
if (isDesktop && config.analyticsCounterId) startDesktopCounter(config.analyticsCounterId, router.isReady())
