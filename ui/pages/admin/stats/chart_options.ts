import type { TrendSeries } from './stats_series'

const AXIS_LABEL = { color: 'rgba(255, 255, 255, 0.45)', fontFamily: 'monospace', fontSize: 10 }
const TOOLTIP_LOOK = {
  backgroundColor: 'rgba(9, 9, 11, 0.95)',
  borderColor: 'rgba(255, 255, 255, 0.08)',
  textStyle: { color: '#fff', fontFamily: 'monospace', fontSize: 11 },
}

const TREND_LINES = [
  { key: 'favorites', name: 'Favorites', rgb: '154, 176, 229', areaOpacity: 0.14 },
  { key: 'downloads', name: 'Downloads', rgb: '63, 94, 194', areaOpacity: 0.12 },
  { key: 'search', name: 'Search', rgb: '219, 230, 246', areaOpacity: 0.1 },
] as const

export function trendChartOption(trends: TrendSeries, labels: string[]) {
  return {
    backgroundColor: 'transparent',
    grid: { left: 36, right: 20, top: 34, bottom: 34 },
    legend: { top: 0, textStyle: { color: 'rgba(255, 255, 255, 0.7)', fontFamily: 'monospace', fontSize: 11 } },
    tooltip: { trigger: 'axis', axisPointer: { type: 'line' }, ...TOOLTIP_LOOK },
    xAxis: {
      type: 'category',
      data: labels,
      axisTick: { show: false },
      axisLine: { lineStyle: { color: 'rgba(255, 255, 255, 0.1)' } },
      axisLabel: AXIS_LABEL,
    },
    yAxis: {
      type: 'value',
      axisLabel: AXIS_LABEL,
      splitLine: { lineStyle: { color: 'rgba(255, 255, 255, 0.06)' } },
    },
    series: TREND_LINES.map((line) => ({
      name: line.name,
      type: 'line',
      smooth: true,
      showSymbol: false,
      data: trends[line.key],
      lineStyle: { width: 2, color: `rgb(${line.rgb})` },
      itemStyle: { color: `rgb(${line.rgb})` },
      areaStyle: { color: `rgba(${line.rgb}, ${line.areaOpacity})` },
    })),
  }
}

export function topQueriesChartOption(items: { query: string; count: number }[]) {
  // Most frequent at the top: a category axis counts from the bottom.
  const shown = [...items].reverse()
  return {
    backgroundColor: 'transparent',
    grid: { left: 8, right: 16, top: 18, bottom: 24, containLabel: true },
    tooltip: { trigger: 'axis', axisPointer: { type: 'shadow' }, ...TOOLTIP_LOOK },
    xAxis: {
      type: 'value',
      axisLabel: AXIS_LABEL,
      splitLine: { lineStyle: { color: 'rgba(255, 255, 255, 0.06)' } },
    },
    yAxis: { type: 'category', data: shown.map((i) => i.query), axisTick: { show: false }, axisLabel: AXIS_LABEL },
    series: [
      {
        type: 'bar',
        data: shown.map((i) => i.count),
        barWidth: 10,
        itemStyle: { color: 'rgba(63, 94, 194, 0.85)', borderRadius: 5 },
      },
    ],
  }
}
