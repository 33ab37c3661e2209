import { createApp } from 'vue'
import { createPinia } from 'pinia'
import App from './App.vue'
import { navigationEffects } from './navigation_effects'
import { createAppRouter } from './router'
import './styles.css'

const app = createApp(App)
app.use(createPinia())
app.use(createAppRouter(navigationEffects))
app.mount('#app')
