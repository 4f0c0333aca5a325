#pragma once

#include "ui/controls/GlassButton.h"
#include "ui/stage/ModuleHeader.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The two trailing header buttons of a result screen that scans one folder:
// "Folder…" opens the chooser at the model's folder and scans the folder chosen
// (cancelling changes nothing); "Rescan" scans the same folder again. The model
// has `root()`, `setRoot(QString)` and `scan()`.
namespace FolderButtons {

using Chooser = std::function<std::optional<QString>(const QString& start)>;

template<class Model>
void addTo(ModuleHeader& header, Model& model, Chooser choose)
{
    auto* folder = new GlassButton(QStringLiteral("Folder…"), QStringLiteral("folder"));
    QObject::connect(folder, &GlassButton::clicked, &model, [&model, choose = std::move(choose)] {
        if (const std::optional<QString> chosen = choose(model.root())) {
            model.setRoot(*chosen);
            model.scan();
        }
    });
    auto* rescan = new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    QObject::connect(rescan, &GlassButton::clicked, &model, [&model] { model.scan(); });
    header.addTrailing(folder);
    header.addTrailing(rescan);
}

} // namespace FolderButtons
