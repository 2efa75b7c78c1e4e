# Ctrl-C during a training or a clustering: a child R sends SIGINT to itself half a second
# into the call, so that only the package's own check can stop it. The child must end soon
# (unstopped, either call runs for many minutes) with R's interrupt condition out of the call,
# nothing written, and the package as good as before.

child <- '
library(vectortools)
call <- commandArgs(TRUE)[1]
small <- function() vt_som(vt_read(example), epochs = 10, seed = 4)$log
example <- system.file("extdata", "iris.vec", package = "vectortools")
before <- small()
set.seed(1)
many <- matrix(rnorm(400000 * 8), ncol = 8)
calls <- list(
  vt_som = function() vt_som(many[1:5000, ], epochs = 10^6, seed = 1),
  vt_cluster = function() vt_cluster(many)
)
# Where R was when the interrupt came: in the function called (its .Call, since the function
# itself only converts), or in other R code.
inside <- NA
outcome <- tryCatch(withCallingHandlers({
  # In the background, so that the signal comes while the call runs, inside this tryCatch.
  system(sprintf("(sleep 0.5; kill -INT %d)", Sys.getpid()), wait = FALSE)
  calls[[call]]()
  "not interrupted"
}, interrupt = function(condition) {
  frames <- sys.calls()
  inside <<- identical(frames[[length(frames) - 1]][[1]], as.name(call))
}), interrupt = function(condition) if (isTRUE(inside)) "interrupted in the call" else
  "interrupted elsewhere")
cat(outcome, "\n")
stopifnot(identical(small(), before))
cat("the same afterwards\n")
'

test_that("Ctrl-C stops a training and a clustering with an interrupt and leaves no file", {
  script <- tempfile(fileext = ".R")
  writeLines(child, script)
  for (call in c("vt_som", "vt_cluster")) {
    work <- tempfile()
    dir.create(work)
    output <- local({
      saved <- setwd(work)
      on.exit(setwd(saved))
      # A hang guard, no measure of speed.
      system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", script, call), stdout = TRUE,
              stderr = TRUE, timeout = 240, env = paste0("R_LIBS=", paste(.libPaths(),
                                                                           collapse = ":")))
    })
    # R starts a new line when it takes an interrupt.
    output <- trimws(output[nzchar(output)])
    expect_identical(output, c("interrupted in the call", "the same afterwards"), label = call)
    expect_identical(list.files(work, all.files = TRUE, no.. = TRUE), character(), label = call)
  }
})
