import { ref, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { cloneFilterModel, defaultFilterModel, sameFilters, sameSelection, sortedTags, textChangedALot, type FilterModel } from './filter_model'

export const QUICK_COMMIT_MS = 300
export const SLOW_COMMIT_MS = 700

export interface FilterCommitOptions {
  onChange?: (model: FilterModel) => void
  onSearchStart?: () => void
}

// The filter bar edits a working copy; changes reach the committed model after a
// short pause (longer for typing), or at once on explicit actions.
export function useFilterCommit(committed: Ref<FilterModel>, options: FilterCommitOptions = {}) {
  const working = ref<FilterModel>(cloneFilterModel(committed.value))
  const bpmWorking = ref<[number, number]>([...committed.value.bpm])
  let snapshot: FilterModel | null = null
  // What we last wrote to the committed model: its echo must not overwrite newer edits.
  let ownCommit = ''
  let quickTimer: ReturnType<typeof setTimeout> | undefined
  let slowTimer: ReturnType<typeof setTimeout> | undefined

  function cancelTimers() {
    clearTimeout(quickTimer)
    clearTimeout(slowTimer)
  }

  function commit() {
    cancelTimers()
    committed.value = cloneFilterModel(working.value)
    ownCommit = JSON.stringify(committed.value)
    options.onChange?.(committed.value)
  }

  function schedule(kind: 'quick' | 'slow') {
    options.onSearchStart?.()
    if (kind === 'quick') {
      clearTimeout(quickTimer)
      quickTimer = setTimeout(commit, QUICK_COMMIT_MS)
    } else {
      clearTimeout(slowTimer)
      slowTimer = setTimeout(commit, SLOW_COMMIT_MS)
    }
  }

  watch(
    working,
    (model) => {
      const previous = snapshot
      snapshot = cloneFilterModel(model)
      if (!previous) {
        if (!sameSelection(model, committed.value)) schedule('slow')
        return
      }
      // A change that only repeats the snapshot is our own (tags cleared below, or a sync from outside).
      if (sameSelection(model, previous)) return
      const tagsMoved = sortedTags(model.tags) !== sortedTags(previous.tags)
      if (sameSelection(model, committed.value) && !tagsMoved) return
      if (model.searchTerm !== previous.searchTerm) {
        if (textChangedALot(previous.searchTerm, model.searchTerm) && model.tags.length) {
          model.tags = []
          snapshot.tags = []
        }
        schedule('slow')
        return
      }
      schedule('quick')
    },
    { deep: true },
  )

  // The committed model may change from outside (the address, a row's tag): follow it.
  watch(
    committed,
    (model) => {
      if (JSON.stringify(model) === ownCommit || sameFilters(model, working.value)) return
      working.value = cloneFilterModel(model)
      snapshot = cloneFilterModel(model)
      bpmWorking.value = [...model.bpm]
    },
    { deep: true },
  )

  function submit() {
    options.onSearchStart?.()
    commit()
  }

  function commitIfChanged() {
    if (!sameFilters(working.value, committed.value)) commit()
  }

  function applyBpm() {
    working.value.bpm = [...bpmWorking.value]
    commit()
  }

  function resetBpm() {
    bpmWorking.value = [defaultFilterModel().bpm[0], defaultFilterModel().bpm[1]]
    working.value.bpm = [...bpmWorking.value]
    commit()
  }

  function clearAll() {
    working.value = defaultFilterModel()
    snapshot = cloneFilterModel(working.value)
    bpmWorking.value = [...working.value.bpm]
    commit()
  }

  tryOnScopeDispose(cancelTimers)

  return { working, bpmWorking, commit, submit, commitIfChanged, applyBpm, resetBpm, clearAll }
}
