# Writes the data files of a test keyed in Cyrillic letters as R's sprintf writes them (a field
# width counts bytes), and its ASCII twin: the same persons and answers, A-D codes, ASCII names.
#   Rscript make_sprintf_data.R     (in this folder; writes cyrillic.txt and ascii.txt)
names_cyr <- c("Ольга", "Пётр", "Сергей", "Лев Ли", "Ніна", "Юлия", "Алёна")
names_asc <- c("Olga", "Petr", "Sergei", "Lev Li", "Nina", "Yulia", "Alena")
key <- c(1, 2, 3, 4, 4, 3, 2, 1, 1, 2)
write_file <- function(path, names, options) {
  lines <- character(0)
  for (p in 0:55) {
    answers <- character(10)
    for (i in 1:10) {
      right <- (p * 7 + i * 5) %% 13 > (i - 1) + 1 - p %% 5
      k <- if (right) key[i] else (key[i] + (p + i) %% 3) %% 4 + 1
      answers[i] <- if ((p * 3 + i) %% 17 == 4) " " else options[k]
    }
    name <- paste0(names[p %% length(names) + 1], p)
    sex <- if ((p * 7) %% 5 < 2) "F" else "M"
    lines <- c(lines, sprintf("%03d %-16s %s %s", p, name, sex, paste(answers, collapse = "")))
  }
  con <- file(path, "wb")
  writeLines(enc2utf8(lines), con, sep = "\n", useBytes = TRUE)
  close(con)
}
write_file("cyrillic.txt", names_cyr, c("А", "Б", "В", "Г"))
write_file("ascii.txt", names_asc, c("A", "B", "C", "D"))
