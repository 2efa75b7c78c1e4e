\name{predict.vt_som}
\alias{predict.vt_som}
\alias{vt_errors}
\title{Place new vectors on a trained map}
\description{
\code{predict} finds each new vector's winning cell, with the same search as the training's
last one: the nearest reference vector, ties to the first cell in the \code{.map} file's order.
\code{vt_errors} measures how well the map holds vectors.
}
\usage{
\method{predict}{vt_som}(object, newdata, ...)
vt_errors(object, x, diagonal = FALSE)
}
\arguments{
  \item{object}{a \code{vt_som} object.}
  \item{newdata, x}{a numeric matrix or a data frame of numeric columns, a row per vector, with
    as many columns as the map's reference vectors. Without \code{newdata}, \code{predict}
    gives the cells of the vectors the map was trained on.}
  \item{diagonal}{whether the cells at a corner count as neighbours for the topographic
    error.}
  \item{\dots}{not used.}
}
\value{
\code{predict}: a list with \code{unit.classif}, each row's cell (unit, the row of
\code{object$codes}), and \code{distances}, its Euclidean distance to that cell's reference
vector. \code{vt_errors}: a named vector of the quantization error (the mean distance of the
vectors to their winning cells) and the topographic error (the share of vectors whose nearest
and second-nearest cells are no neighbours: they share no side, or with \code{diagonal} are
not any of the eight cells around each other).
}
\examples{
iris_vectors <- vt_read(system.file("extdata", "iris.vec", package = "vectortools"))
map <- vt_som(iris_vectors, epochs = 30, seed = 2)
placed <- predict(map, iris_vectors[c(1, 51, 101), ])
placed$unit.classif
vt_errors(map, iris_vectors)
}
