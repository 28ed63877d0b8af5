// A stand-in for code a student could bring in through Qt's plugin search:
// loading it at all leaves a marker file (GEO_MARKER_FILE). It is offered as
// an input method, a platform theme and a window-system platform; its object
// is none of them, so Qt drops it once loaded.
#include <QObject>
#include <QtPlugin>

#include <cstdio>
#include <cstdlib>

namespace {

struct Marker {
    Marker()
    {
        if (const char *path = std::getenv("GEO_MARKER_FILE")) {
            if (std::FILE *file = std::fopen(path, "w"))
                std::fclose(file);
        }
    }
} marker;

} // namespace

class MarkerPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GEO_MARKER_IID FILE "marker.json")
};

#include "marker_plugin.moc"
