import { computed, ref } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import type { Tag } from './catalog_types'

export const useTagStore = defineStore('tag', () => {
  const allTags = ref<Tag[]>([])
  const isLoading = ref(false)

  const byCategory = (category: string) => computed(() => allTags.value.filter((t) => t.category === category))
  const genres = byCategory('genre')
  const instruments = byCategory('instrument')
  const moods = byCategory('mood')

  async function fetchAllTags() {
    isLoading.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/tags', { params: { query: { limit: 100 } } })
      if (data) allTags.value = data.items ?? []
    } catch {
      // a failed load keeps the tags held
    } finally {
      isLoading.value = false
    }
  }

  function getTagById(id: number): Tag | undefined {
    return allTags.value.find((t) => t.id === id)
  }

  return { allTags, isLoading, genres, instruments, moods, fetchAllTags, getTagById }
})
