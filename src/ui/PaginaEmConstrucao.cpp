/*
 * Fills a wizard page with one centred label: the page title, a blank line and a fixed notice that
 * the step is not available yet. The label uses grey 16-pixel Arial, and the layout is installed
 * on the page itself.
 */
#include "PaginaEmConstrucao.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void MontarPaginaEmConstrucao(QWidget *pagina, const QString &titulo)
{
    auto *layout = new QVBoxLayout(pagina);
    auto *rotulo = new QLabel(titulo + QStringLiteral("\n\nEsta etapa ainda não está disponível nesta versão."), pagina);
    rotulo->setObjectName(QStringLiteral("lblEmConstrucao"));
    rotulo->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    rotulo->setFont(f);
    QPalette pal = rotulo->palette();
    pal.setColor(QPalette::WindowText, QColor(110, 110, 110));
    rotulo->setPalette(pal);
    layout->addWidget(rotulo);
}
