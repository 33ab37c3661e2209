const labels: Record<string, string> = {
  user: 'Пользователь',
  artist: 'Автор',
  moderator: 'Модератор',
  partner: 'Партнёр',
  admin: 'Администратор',
}

export function roleLabel(role: string | undefined): string {
  return (role && labels[role]) || 'Пользователь'
}
