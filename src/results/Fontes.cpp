/*
 * Builds the results' font. FonteArial first asserts that a QGuiApplication exists, then registers
 * substitute families for Arial when the font database has no Arial (this is done once per
 * process), and returns Arial at the requested size and weight.
 */
#include "Fontes.h"

#include "core/Exceptions.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

const QString kArial = QStringLiteral("Arial");

void InstalarSubstitutoDeArial()
{
    // The substitution is installed at most once. Every later call returns here at once.
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    if (!QFontDatabase::hasFamily(kArial))
        QFont::insertSubstitutions(kArial, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                            QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
}

} // namespace

void VerificarAplicacaoGrafica()
{
    DORV_ASSERT(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr,
                QStringLiteral("O desenho do resultado precisa de uma QGuiApplication."));
}

QFont FonteArial(int pontos, bool negrito)
{
    VerificarAplicacaoGrafica();
    InstalarSubstitutoDeArial();
    QFont fonte(kArial);
    fonte.setPointSize(pontos);
    fonte.setBold(negrito);
    // Same glyph shapes whatever the screen's hinting settings.
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}
