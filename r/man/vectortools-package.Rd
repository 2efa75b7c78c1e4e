\name{vectortools-package}
\alias{vectortools-package}
\alias{vectortools}
\docType{package}
\title{The vector tools from R}
\description{
The computations of the vector tools' programs, called in the R session with the programs'
results, byte for byte: \code{\link{vt_read}} reads a vector file, \code{\link{vt_som}} trains
a growing self-organising map as \code{mapgen} does, \code{\link{predict.vt_som}} and
\code{\link{vt_errors}} place vectors on it, \code{\link{vt_save}} and \code{\link{vt_load}}
write and read its six files, \code{\link{plot.vt_som}} and \code{\link{vt_picture}} draw it,
\code{\link{vt_report}} makes mapreport's page of it, and \code{\link{vt_cluster}} gives
clusterview's merge tree as an \code{hclust} object.
}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
plot(vt_som(animals, seed = 1))
}
