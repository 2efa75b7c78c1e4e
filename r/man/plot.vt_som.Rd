\name{plot.vt_som}
\alias{plot.vt_som}
\alias{vt_picture}
\title{Pictures of a trained map}
\description{
\code{plot} draws mapview's picture of the map (type \code{"map"}: the same pixels, drawn with
\code{\link[graphics]{rasterImage}}) or a view of R graphics: the mean difference of each cell
to its neighbours (\code{"dist.neighbours"}, the U-matrix), the number of vectors in each cell
(\code{"counts"}) or one value of the reference vectors across the map (\code{"property"}).
\code{vt_picture} gives mapview's picture as the bytes of an SVG or PNG file.
}
\usage{
\method{plot}{vt_som}(x, type = c("map", "dist.neighbours", "counts", "property"),
     property = 1, adapter = "vga", main = NULL,
     palette = hcl.colors(64, "YlOrRd", rev = TRUE), ...)
vt_picture(object, format = "svg", adapter = "vga")
}
\arguments{
  \item{x, object}{a \code{vt_som} object.}
  \item{type}{the picture.}
  \item{property}{for \code{"property"}: the column of \code{codes}, by number or name.}
  \item{adapter}{the screen of mapview's picture: \code{"vga"} (640 by 480), \code{"ega"}
    (640 by 350) or \code{"cga"}.}
  \item{main}{the title of a view; \code{NULL}: one that names it.}
  \item{palette}{the colours of a view, from low to high.}
  \item{format}{\code{"svg"} or \code{"png"}.}
  \item{\dots}{passed on to \code{\link[graphics]{image}} for the views.}
}
\value{
\code{plot}: \code{x}, invisibly. \code{vt_picture}: a raw vector, the bytes of the file that
\code{BGI_SVG} or \code{BGI_PNG} would make from \code{mapview base} after
\code{vt_save(x, base)}.
}
\examples{
animals <- vt_read(system.file("extdata", "animals.vec", package = "vectortools"))
map <- vt_som(animals, seed = 1)
plot(map)
plot(map, "dist.neighbours")
plot(map, "counts")
plot(map, "property", property = 6)
svg <- vt_picture(map)
writeBin(svg, file.path(tempdir(), "animals.svg"))
}
