\name{vt_read}
\alias{vt_read}
\title{Read a vector file}
\description{
Reads a vector file as the programs read it: the vector length on the first line, then for
every vector a label line and one line per value; blank lines and lines that begin with
\code{#} are skipped.
}
\usage{
vt_read(path)
}
\arguments{
  \item{path}{the file's name.}
}
\value{
A numeric matrix with a row per vector and a column per value, the labels (each label line's
first word) as row names, and the whole label lines as the attribute \code{"label_lines"}.
}
\details{
A file that cannot be read, or a fault in it, ends with an R error whose message is the
programs' report, with the file's line.
}
\examples{
iris_vectors <- vt_read(system.file("extdata", "iris.vec", package = "vectortools"))
dim(iris_vectors)
head(rownames(iris_vectors))
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
attr(animals, "label_lines")[1:3]
}
