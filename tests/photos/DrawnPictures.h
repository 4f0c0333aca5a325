#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Pictures a Pictures folder holds that no one here tuned to, drawn anew (load the
// fonts first; the same seed draws the same picture):
// - pages two at a time on one template with different contents: letters under one
//   letterhead, invoices of one company with as many lines, filled copies of one
//   form, printed spreadsheets, plain slides and slides with one coloured title
//   bar, receipts of one shop, letters in Cyrillic and in Greek;
// - screenshots of windows with different text: terminals listing other folders or
//   building, editors holding other code;
// - each page as a phone photographs paper: a shadow across it, warm indoor light,
//   in perspective on a desk, turned a few degrees, its margins cropped, at phone
//   size, as JPEG of quality 60, and all of these at once;
// - pictures too plain or too blurred to hold keypoints: wallpapers of flat colours
//   (dunes and a city's towers under a sun), and photographs smeared by a camera
//   moved while the shutter was open.
namespace DrawnPictures {

struct Drawn
{
    QString kind; // the template: pictures of one kind differ only in content
    QString name; // unique
    QImage image;
};

QList<Drawn> pages();
QList<Drawn> screens();

struct Photographed
{
    QString how;
    QImage image;
};

// Two wallpapers of flat colours in each style, each with other shapes.
QList<Drawn> flatGraphics();
// Each photograph enlarged and smeared along a line, each at another angle.
QList<Drawn> blurredPhotographs(const QList<Drawn>& photos);

// The page as a phone photographs it, one way after another, then all at once.
QList<Photographed> photographed(const QImage& page, quint32 seed);

// A burst of three frames of a photograph: the camera shaken a little and the
// exposure changed between frames; with `moving`, a part of the scene moves too.
QList<QImage> burst(const QImage& photo, bool moving);

// A burst of three frames of any picture, the camera moved more than in `burst`:
// shifted by up to 2 % of the picture, turned by 1° either way and exposed 12 % more
// or less.
QList<QImage> shakenBurst(const QImage& picture);

} // namespace DrawnPictures
