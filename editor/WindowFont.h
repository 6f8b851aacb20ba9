#pragma once

#include <QFont>

// The window's fonts: the family the layout was drawn in, or the nearest the system has, at a pixel size.
QFont windowFont(int pixelSize, bool bold);
