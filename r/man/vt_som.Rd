\name{vt_som}
\alias{vt_som}
\alias{print.vt_som}
\alias{summary.vt_som}
\alias{print.summary.vt_som}
\title{Train a growing self-organising map}
\description{
Trains a growing self-organising map on the rows of \code{x}, exactly as
\code{MAPGEN_SEED=seed mapgen -e epochs -m size -s start} does on a vector file of the same
vectors: the same map, the same six files (see \code{\link{vt_save}}), the same status.
}
\usage{
vt_som(x, labels = rownames(x), epochs = 100, size = NULL, start = 2, seed = NULL)
\method{print}{vt_som}(x, ...)
\method{summary}{vt_som}(object, ...)
}
\arguments{
  \item{x}{a numeric matrix, or a data frame of numeric columns: a row per vector. The values
    are computed as 32-bit floats. For \code{print}, a \code{vt_som} object.}
  \item{labels}{a label for each row, one word each; any vector, turned into text. Without
    row names the rows are numbered from 1.}
  \item{epochs}{the number of epochs (mapgen's \code{-e}).}
  \item{size}{the final map size in cells a side (\code{-m}); \code{NULL}: mapgen's default,
    \code{floor(sqrt(2 * nrow(x)) + 1)}. The map grows by at most one cell a side an epoch,
    so it may end smaller; \code{grid} tells.}
  \item{start}{the start size (\code{-s}); \code{NULL}: mapgen's default without \code{-s}.}
  \item{seed}{the random generator's seed, a whole number as \code{MAPGEN_SEED} takes it;
    \code{NULL}: the time in seconds, as mapgen without \code{MAPGEN_SEED}.}
  \item{object}{a \code{vt_som} object.}
  \item{\dots}{not used.}
}
\value{
An object of class \code{vt_som}, a list with
  \item{codes}{the reference vectors: a matrix with a row per cell. Cell \eqn{(x, y)}, each
    from 1 to \code{grid} with \eqn{y} upwards, is row (unit) \eqn{(x - 1) grid + y}, the
    order of mapgen's \code{.map} file.}
  \item{unit.classif}{each row's cell (unit), in the order of the rows of \code{x}.}
  \item{distances}{each row's Euclidean distance to its cell's reference vector.}
  \item{grid}{the map's size in cells a side.}
  \item{differences}{the neighbour differences of the \code{.dif} file, an array
    \code{grid} x \code{grid} x 2: \code{[x, y, 1]} to the right neighbour, \code{[x, y, 2]}
    to the one above, \code{NA} at the edges.}
  \item{spanning_tree}{the minimal spanning tree between the vectors, as the \code{.spn} file
    lists it: a data frame of the two vectors' cells (\code{x1}, \code{y1}, \code{x2},
    \code{y2}) and their distance (\code{length}).}
  \item{shared}{the labels of neighbours that share a cell, the log's \code{a == b} lines, as a
    matrix of two columns.}
  \item{status}{mapgen's exit status for the run: 0, or 2 when two vectors share a cell.}
  \item{log}{the text of the \code{.log} file.}
  \item{seed}{the seed the map was trained from: \code{vt_som(..., seed = m$seed)} trains the
    same map again.}
  \item{labels, places, last_merge, badness, worst, epochs}{what the files need besides: the
    labels, the rows in the order of the \code{.top} file, the tree's last merge, the sum of
    the distances and the worst vector (the log's Badness and Worst), the epochs.}
}
\details{
A value that is not a finite number, labels of another count than the rows or with blanks,
no rows or no columns, or a seed that is no whole number end with an R error whose message is
the report of the programs (rows and columns counted from 0, as the core counts them). A
training runs on R's thread to its end; Ctrl-C stops it within a moment with R's interrupt
condition.
}
\seealso{\code{\link{predict.vt_som}}, \code{\link{vt_save}}, \code{\link{plot.vt_som}}}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
map <- vt_som(animals, seed = 1)
map
summary(map)
map$shared
table(map$unit.classif)

iris_vectors <- vt_read(system.file("extdata", "iris.vec", package = "vectortools"))
small <- vt_som(as.data.frame(iris_vectors), labels = rownames(iris_vectors),
                epochs = 20, size = 6, seed = 4)
small$grid
}
