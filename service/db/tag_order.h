#pragma once

// Tags are listed by category, genres first, then by name. `tag` is the tags
// table's alias with its dot, or empty.
#define TAG_ORDER(tag)                                                                                \
  "CASE " tag                                                                                         \
  "category WHEN 'genre' THEN 0 WHEN 'instrument' THEN 1 WHEN 'mood' THEN 2 WHEN 'character' THEN 3 " \
  "ELSE 4 END, " tag "name"
