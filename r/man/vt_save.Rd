\name{vt_save}
\alias{vt_save}
\alias{vt_load}
\title{Write a map's files and read them back}
\description{
\code{vt_save} writes mapgen's six files of a map: \code{base.log}, \code{base.map},
\code{base.dif}, \code{base.ps}, \code{base.spn} and \code{base.top}, byte for byte those of
\code{mapgen -i title -o base} with the same arguments and seed. \code{vt_load} reads such
files back as a \code{vt_som} object.
}
\usage{
vt_save(object, base, title = "")
vt_load(base)
}
\arguments{
  \item{object}{a \code{vt_som} object.}
  \item{base}{the base name: a path without an extension, in a folder that exists.}
  \item{title}{the input file name that the PostScript map shows, as it would be typed after
    mapgen's \code{-i}. A map read by \code{vt_load} keeps its own unless one is given.}
}
\value{
\code{vt_save}: \code{base}, invisibly. \code{vt_load}: a \code{vt_som} object as
\code{\link{vt_som}} describes, whose numbers have the files' precision, whose rows are those
of the \code{.top} file (\code{distances} is \code{NULL}, \code{seed} is \code{NA}), and
which holds the files' bytes as \code{files}: \code{vt_save} writes those back as they are,
or with the title line of the PostScript map made for the title given.
}
\details{
The files are written beside their names and renamed into place together when all are
complete: a failure leaves the files that were there before, or none, and ends with an R error
whose message is the report, naming the file. \code{vt_load} finds the files as mapview does
(\code{base.DIF} before \code{base.dif}, and so on) and refuses, with a report naming it, a
file that is damaged or that belongs to another run than the others.
}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
map <- vt_som(animals, seed = 1)
base <- file.path(tempdir(), "animals")
vt_save(map, base, title = "animals.vec")
list.files(tempdir(), pattern = "^animals")
again <- vt_load(base)
identical(again$codes[, 1], round(map$codes[, 1], 6))
}
