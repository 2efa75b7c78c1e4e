# What the tests share: the bundled vector files, the programs of the build under test (when
# the environment names them, as ctest does), vector files written from values, random tables.

example <- function(name) system.file("extdata", paste0(name, ".vec"), package = "vectortools")

# A vector file of the project's examples (ctest names their folder); skipped without.
project_example <- function(name) {
  folder <- Sys.getenv("VECTOR_TOOLS_EXAMPLES")
  skip_if(folder == "", "the examples' folder is not given: set VECTOR_TOOLS_EXAMPLES")
  file.path(folder, paste0(name, ".vec"))
}

extensions <- c("log", "map", "dif", "ps", "spn", "top")

file_bytes <- function(path) readBin(path, "raw", file.size(path))

# A program of the build under test; the test is skipped when the environment names none.
program <- function(name) {
  path <- Sys.getenv(paste0(toupper(name), "_PATH"))
  skip_if(path == "", paste(name, "is not given: set", paste0(toupper(name), "_PATH")))
  path
}

# A run of a program with the environment's additions; its exit status.
run_program <- function(name, args, env = character()) {
  system2(program(name), args, env = c("LC_ALL=C", env), stdout = FALSE, stderr = FALSE)
}

# A vector file of the values, each written with enough digits to give the same float back.
write_vector_file <- function(path, x, labels = rownames(x)) {
  lines <- as.character(ncol(x))
  for (row in seq_len(nrow(x))) {
    lines <- c(lines, labels[row], sprintf("%.9g", x[row, ]))
  }
  writeLines(lines, path)
}

# Random vectors that float32 holds exactly (multiples of 2^-16), labels v1, v2, ...
random_table <- function(seed, count, length) {
  set.seed(seed)
  x <- matrix(round(rnorm(count * length) * 2^16) / 2^16, count, length)
  rownames(x) <- paste0("v", seq_len(count))
  x
}
