\name{vt_report}
\alias{vt_report}
\title{The map report: one HTML page of a map and its vectors}
\description{
mapreport's page of a trained map and the vectors it was trained on: one HTML document that
needs nothing else (no network, no other file), the same as
\code{mapreport -i file.vec -m base -o page.html} writes after \code{vt_save(object, base)}.
It shows the map's neighbour differences with each cell's vectors, one map per value, the
merge tree of the vectors cut into groups, a search by label, and the vectors' values.
}
\usage{
vt_report(object, x, file = NULL, title = "", labels = rownames(x),
          value_names = colnames(x))
}
\arguments{
  \item{object}{a \code{vt_som} object.}
  \item{x}{the vectors the map was trained on, in the order given to \code{vt_som} (for a map
    read by \code{vt_load}, in the order of its \code{.top} file); the attribute
    \code{"label_lines"} that \code{vt_read} gives, when there, is shown with each vector.}
  \item{file}{\code{NULL}, or the file to write the page to.}
  \item{title}{the page's title.}
  \item{labels}{the vectors' labels, as given to \code{vt_som}.}
  \item{value_names}{the names of the values; \code{NULL} or missing ones: \code{value 1} to
    \code{value L}.}
}
\value{
The page as text; with \code{file}, \code{file}, invisibly, once the page is written there
whole (it is written beside it and renamed into place).
}
\details{
Vectors of another count, length or labels than the map's end with the report
\code{The vectors are not those of the map: ...} as an R error.
}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
map <- vt_som(animals, seed = 1)
page <- file.path(tempdir(), "animals.html")
vt_report(map, animals, page, title = "animals")
file.size(page)
}
