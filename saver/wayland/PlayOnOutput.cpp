/*
 * Connects, finds the named output, and hands its layer surface and the pictures to PlayOnSurface.
 */
#include "saver/wayland/PlayOnOutput.h"

#include <QImage>

#include "picture/StoredPicture.h"
#include "saver/PictureSource.h"
#include "saver/wayland/LayerSurface.h"
#include "saver/wayland/PlayOnSurface.h"
#include "saver/wayland/WaylandConnection.h"

int PlayOnOutput(const BuildVariant& build, const SaverOptions& options, uint32_t seed) {
    // Declared first and so destroyed last: the surface refers to it until its own destructor has
    // run.
    WaylandConnection connection;
    connection.RequireLayerShell();
    WaylandOutput& output = connection.OutputNamed(options.output);
    PictureSource pictures(options, seed, QImage(), StoredPicture(build));
    LayerSurface surface(connection, output, options.layer);
    return PlayOnSurface(build, options, seed, connection, surface, pictures);
}
