/*
 * Sets a static Qt attribute, which needs no QApplication object yet.
 */
#include "platform/WindowApplication.h"

#include <QApplication>

void PrepareWindowApplication() {
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}
