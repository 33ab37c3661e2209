// The preview's processing chain, put on the page for rendering it offline.
import { createStretchNode, tuneStretchNode } from '../../ui/components/player/stretch_chain'

Object.assign(window, { stretchChain: { createStretchNode, tuneStretchNode } })
