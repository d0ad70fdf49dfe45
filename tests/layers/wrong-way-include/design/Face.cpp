// A core source that includes a toolkit header.
#include <QPainter>
