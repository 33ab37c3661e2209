import { h, type FunctionalComponent } from 'vue'
import { Loader2 } from 'lucide-vue-next'

// Where a sample has no peaks yet: a spinner while it is processed, else "—".
const WaveformPlaceholder: FunctionalComponent<{ processing: string | null }> = ({ processing }) =>
  h('div', { class: 'flex items-center justify-center text-xs text-muted-foreground', 'data-no-row-play': '' }, [
    processing ? h(Loader2, { class: 'size-4 animate-spin' }) : h('span', '—'),
  ])
WaveformPlaceholder.props = ['processing']

export default WaveformPlaceholder
