import { computed, ref } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import type { Tag } from './catalog_types'

export const useTagStore = defineStore('tag', () => {
  const allTags = ref<Tag[]>([])
  const isLoading = ref(false)
  const error = ref<string | null>(null)

  const byCategory = (category: string) => computed(() => allTags.value.filter((t) => t.category === category))
  const genres = byCategory('genre')
  const instruments = byCategory('instrument')
  const moods = byCategory('mood')

  async function fetchAllTags() {
    isLoading.value = true
    error.value = null
    try {
      const { data, error: failure } = await apiClient.GET('/api/v1/tags', { params: { query: { limit: 100 } } })
      if (failure || !data) error.value = 'Failed to load tags'
      else allTags.value = data.items ?? []
    } catch {
      error.value = 'Failed to load tags'
    } finally {
      isLoading.value = false
    }
  }

  function getTagById(id: number): Tag | undefined {
    return allTags.value.find((t) => t.id === id)
  }

  return { allTags, isLoading, error, genres, instruments, moods, fetchAllTags, getTagById }
})
