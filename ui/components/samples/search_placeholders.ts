export const SEARCH_PLACEHOLDERS = ['Поиск...', 'Название или тег...']
