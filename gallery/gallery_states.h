#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace pelvora {
class Navigator;
}

namespace pelvora::gallery {

// One state of one kit element: its name (the picture's file name) and how to put it on a fresh navigator.
struct GalleryState {
    QString name;
    QString title; // shown in the gallery's list
    std::function<void(Navigator*)> build;
};

QList<GalleryState> galleryStates();

} // namespace pelvora::gallery
