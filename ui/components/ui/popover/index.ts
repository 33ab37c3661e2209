export { PopoverRoot as Popover, PopoverTrigger, PopoverAnchor } from 'reka-ui'
export { default as PopoverContent } from './PopoverContent.vue'
