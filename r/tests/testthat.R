library(testthat)
library(vectortools)

test_check("vectortools")
