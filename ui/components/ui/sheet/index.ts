export { DialogRoot as Sheet, DialogTrigger as SheetTrigger, DialogClose as SheetClose } from 'reka-ui'
export { default as SheetContent } from './SheetContent.vue'
