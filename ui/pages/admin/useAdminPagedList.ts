import { errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { usePagedList, type PageAnswer } from '@/app/usePagedList'

/**
 * An administrators' list loaded page by page through the paged-list helper: a failed page shows a
 * toast.
 */
export function useAdminPagedList<T>(
  request: (page: number) => Promise<PageAnswer<T>>,
  options: { loaded?: (items: T[]) => void; replace?: boolean } = {},
) {
  const { toast } = useAdminToast()
  return usePagedList(request, { ...options, failed: (error) => toast(errorDetail(error, 'Error'), 'err') })
}
