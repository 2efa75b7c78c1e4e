\name{vt_cluster}
\alias{vt_cluster}
\title{Single-linkage merge tree}
\description{
clusterview's merge clustering of the rows of \code{x} as an \code{\link[stats]{hclust}}
object, so that \code{plot}, \code{\link[stats]{cutree}} and
\code{\link[stats]{as.dendrogram}} work on it.
}
\usage{
vt_cluster(x, labels = rownames(x))
}
\arguments{
  \item{x}{a numeric matrix, or a data frame of numeric columns: a row per vector.}
  \item{labels}{the leaves' labels; any vector, turned into text.}
}
\value{
An object of class \code{hclust}: \code{merge} (the merges by height, hclust's numbering),
\code{height} (the Euclidean distance of each merge, from clusterview's sums of squared
differences in 32-bit floats), \code{order} (the leaves in clusterview's order), \code{labels},
\code{method} (\code{"single"}), \code{call} and \code{dist.method} (\code{"euclidean"}).
On data without equal distances the merges and groups are those of
\code{hclust(dist(x), "single")}; among equal distances, clusterview's rules choose.
}
\details{
The clustering runs on R's thread; Ctrl-C stops it within a moment with R's interrupt
condition. Bad values end with an R error whose message is the report.
}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
tree <- vt_cluster(animals)
plot(tree)
cutree(tree, 3)
iris_vectors <- vt_read(system.file("extdata", "iris.vec", package = "vectortools"))
table(cutree(vt_cluster(iris_vectors), 3), substr(rownames(iris_vectors), 1, 2))
}
