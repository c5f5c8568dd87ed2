#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QLabel;
class QPainter;
class QRectF;
class QString;
class QWidget;

// The program's pictures, drawn by code at whatever size and device pixel
// ratio they are asked for, so they stay crisp on any screen.

// Paints into the square it is given (a 100 x 100 frame scaled to it).
using TPintura = std::function<void(QPainter &p)>;
QIcon IconePintado(TPintura pintura);

// The panel colour of the main window's side panel.
inline QColor CorPainel()
{
    return QColor(62, 108, 69);
}

// A caption in the panel colour, bold Arial of 15 pixels: the wizard's
// button captions and the section titles of its pages.
QLabel *TituloDestaque(QWidget *parent, const QString &texto);

enum class TDesenho {
    Adicionar,      // a plus in a circle
    Sair,           // a door with an arrow
    Configuracao,   // a gear
    Grupos,         // folders
    Buscar,         // a magnifying glass
    LimparFiltro,   // a crossed funnel
    Backup,         // a disk with an arrow in
    Restore,        // a disk with an arrow out
    Videos,         // a play triangle
    Manual,         // a book
    AdicionarGrupo, // a folder with a plus
    ExcluirGrupo,   // a folder with a minus
    EditarGrupo,    // a pencil
    Ok,             // a tick
    Cancelar,       // a cross
    Finalizado,     // the finished assessment: a sheet with a green tick
    Pendente,       // the pending assessment: a sheet with an orange clock
    Anterior,       // an arrow to the left
    Proximo,        // an arrow to the right
    Salvar,         // a floppy disk
    Imprimir,       // a printer
    // The sheet view's tools and the sheets of step 3.
    GirarEsquerda,  // a round arrow turning left
    GirarDireita,   // a round arrow turning right
    ZoomMais,       // a magnifying glass with a plus
    ZoomMenos,      // a magnifying glass with a minus
    AjustarNaTela,  // a frame with its corners
    TamanhoReal,    // "1:1" in a frame
    Selecionar,     // the arrow pointer
    FolhaCompleta,  // a green disc with a tick
    FolhaIncompleta, // an orange ring
};

QIcon Icone(TDesenho desenho);
