import type { UploadVariant } from '@/pages/upload_pipeline/upload_variant'

/** The words of the pack wizard: authors' and administrators' versions of the same screens. */
export interface WizardTexts {
  steps: readonly [string, string, string]
  coverHint: string
  removeCover: string
  descriptionPlaceholder: string
  translate: string
  channelPlaceholder: string
  channelCheck: string
  /** Before the channel's normalised name when the bot can check subscriptions. */
  channelOk: string
  create: string
  filesDrop: string
  pickFolder: string
  pickFiles: string
  uploadedCount: (done: number) => string
  noTags: string
  addTagToAll: string
  tagsLoading: string
}

export const WIZARD_TEXTS: Record<UploadVariant, WizardTexts> = {
  creator: {
    steps: ['Информация', 'Семплы', 'Теги и публикация'],
    coverHint: 'Перетащите или кликните',
    removeCover: 'Убрать',
    descriptionPlaceholder: 'Описание (необязательно)',
    translate: 'Перевести с LLM',
    channelPlaceholder: '@channel',
    channelCheck: '',
    channelOk: 'Бот подключён: ',
    create: 'Создать пак',
    filesDrop: 'Перетащите папку или файлы',
    pickFolder: 'Папка',
    pickFiles: 'Файлы',
    uploadedCount: (done) => `${done} загружено`,
    noTags: 'Теги появятся после обработки или добавьте вручную.',
    addTagToAll: 'Добавить тег ко всем',
    tagsLoading: 'Загрузка…',
  },
  admin: {
    steps: ['Информация', 'Семплы', 'Теги'],
    coverHint: 'Перетащите изображение или кликните',
    removeCover: 'Убрать обложку',
    descriptionPlaceholder: 'Описание пака (необязательно)',
    translate: 'Перевести',
    channelPlaceholder: '@channel или https://t.me/channel',
    channelCheck: 'Проверить',
    channelOk: 'Бот может проверять подписку: ',
    create: 'Создать и продолжить',
    filesDrop: 'Перетащите папку или файлы сюда',
    pickFolder: 'Выбрать папку',
    pickFiles: 'Выбрать файлы',
    uploadedCount: (done) => `загружено ${done}`,
    noTags: 'Теги появятся после обработки Daru Vareru или их можно добавить вручную ниже.',
    addTagToAll: 'Добавить тег ко всем семплам',
    tagsLoading: 'Загрузка тегов…',
  },
}

/** How a wizard reports an outcome; authors' wizard reports none. */
export type WizardNotice = (message: string, type: 'ok' | 'err') => void
