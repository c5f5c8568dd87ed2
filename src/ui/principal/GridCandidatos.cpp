/*
 * Serves the listing of examinees to a wrapping list view, one square thumbnail each.
 * TCandidatosModel owns the listing and answers display, tooltip, ID, date and completion roles.
 * TThumbnailDelegate draws each examinee's name, date and status icon from those roles.
 * TGridCandidatos turns Enter, Delete and double-click into request signals, and drags the current
 * examinee's ID as MIME data.
 */
#include "ui/principal/GridCandidatos.h"

#include "ui/aplicacao/Desenhos.h"

#include "model/Avaliacao.h"
#include "model/Candidato.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>

// startDrag sends the examinee ID under this type as decimal text (QByteArray::number), and a drop
// target must look for the same type.
const QString TCandidatosModel::MimeCandidato = QStringLiteral("application/x-dorv-candidato");

// The listing starts empty rather than null, because Candidato and rowCount dereference FLista
// without checking it.
TCandidatosModel::TCandidatosModel(QObject *parent)
    : QAbstractListModel(parent)
    , FLista(std::make_unique<TCandidatos>())
{
}

TCandidatosModel::~TCandidatosModel() = default;

// A null lista becomes an empty listing, which keeps FLista non-null. The old listing is held in
// anterior until endResetModel, so views drop their indexes before any examinee is freed. A
// listing of up to 1000 examinees is deleted when anterior leaves scope; a larger one is handed to
// the thread pool.
void TCandidatosModel::SetCandidatos(std::unique_ptr<TCandidatos> lista)
{
    beginResetModel();
    std::unique_ptr<TCandidatos> anterior = std::move(FLista);
    FLista = lista ? std::move(lista) : std::make_unique<TCandidatos>();
    endResetModel();
    // Freeing a large listing costs about as much as a third of reading it:
    // it runs beside the user interface. The examinees of a listing are
    // plain objects that nothing else refers to once the grid lets go.
    if (anterior && anterior->GetCount() > 1000)
        QThreadPool::globalInstance()->start([velha = anterior.release()] { delete velha; });
}

// Returns null for any row outside the listing, including the -1 row of an invalid index, so
// callers must check the result.
TCandidato *TCandidatosModel::Candidato(int row) const
{
    if (row < 0 || row >= FLista->GetCount())
        return nullptr;
    return FLista->GetItems(row);
}

int TCandidatosModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FLista->GetCount();
}

// For an invalid index Candidato gives null, so every role returns an empty QVariant. The tooltip
// reads "name - dd/MM/yyyy - Finalizado" or "- Pendente"; with no assessment the middle part is
// empty and the status is Pendente.
QVariant TCandidatosModel::data(const QModelIndex &index, int role) const
{
    const TCandidato *c = Candidato(index.row());
    if (!c)
        return {};
    const TAvaliacao *a = c->GetAvaliacao();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c->GetNome();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString data = a ? a->GetDataAplicacaoDoTeste().date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        const bool completa = a && a->GetStatus() == TStatusAvaliacao::Completa;
        return QStringLiteral("%1 - %2 - %3").arg(c->GetNome(), data, completa ? QStringLiteral("Finalizado") : QStringLiteral("Pendente"));
    }
    case IdRole:
        return c->GetID();
    case DataRole:
        return a ? a->GetDataAplicacaoDoTeste().date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    case CompletaRole:
        return a && a->GetStatus() == TStatusAvaliacao::Completa;
    default:
        return {};
    }
}

// Items can be dragged but never accept drops, which matches the grid's DragOnly mode.
Qt::ItemFlags TCandidatosModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TCandidatosModel::mimeTypes() const
{
    return {MimeCandidato};
}

// Only the first index is packed, which fits the grid's single selection.
QMimeData *TCandidatosModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const TCandidato *c = Candidato(indexes.first().row());
    if (!c)
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(MimeCandidato, QByteArray::number(c->GetID()));
    return mime;
}

// ---------------------------------------------------------------- delegate

TThumbnailDelegate::TThumbnailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , FFinalizado(Icone(TDesenho::Finalizado))
    , FPendente(Icone(TDesenho::Pendente))
{
}

// Every cell is the same Lado square, which lets the grid use uniform item sizes.
QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(Lado, Lado);
}

// save and restore keep this item's pen, brush and font from leaking into the next item painted.
void TThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect r = option.rect.adjusted(2, 2, -2, -2);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor(62, 108, 69), 2));
        painter->setBrush(QColor(222, 236, 224));
        painter->drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(240, 244, 240));
        painter->drawRoundedRect(r, 6, 6);
    }
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor(62, 108, 69), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(r).adjusted(4, 4, -4, -4), 4, 4);
    }

    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPointSize(10);
    painter->setFont(fonte);
    const QFontMetrics fm(fonte);
    const int alturaTexto = fm.height();
    const QRect nome(r.left() + 4, r.top() + 4, r.width() - 8, alturaTexto);
    const QRect data(r.left() + 4, r.bottom() - 4 - alturaTexto, r.width() - 8, alturaTexto);
    painter->setPen(Qt::black);
    painter->drawText(nome, Qt::AlignCenter, fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nome.width()));
    painter->setPen(QColor(70, 70, 70));
    painter->drawText(data, Qt::AlignCenter, index.data(TCandidatosModel::DataRole).toString());

    // The icon fills the gap between the name and date rows, but is never smaller than 16. For
    // example, with r spanning y 2 to 101 and a text height of 16, the name ends at 21 and the
    // date starts at 81. That gives a side of 81-21-8 = 52, placed from y 25.
    const int lado = std::max(16, data.top() - nome.bottom() - 8);
    const QRect figura(r.center().x() - lado / 2, nome.bottom() + 4, lado, lado);
    const QIcon &icone = index.data(TCandidatosModel::CompletaRole).toBool() ? FFinalizado : FPendente;
    icone.paint(painter, figura);
    painter->restore();
}

// ---------------------------------------------------------------- grid

TGridCandidatos::TGridCandidatos(QWidget *parent)
    : QListView(parent)
{
    // Left-to-right flow with wrapping lays the list out as a grid, and Adjust re-lays it when the
    // width changes. Each grid cell is 6 pixels larger than the thumbnail, which spaces the items
    // apart.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setGridSize(QSize(TThumbnailDelegate::Lado + 6, TThumbnailDelegate::Lado + 6));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    // DragOnly means the grid starts drags but never accepts a drop itself.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    setMouseTracking(true);
    setItemDelegate(new TThumbnailDelegate(this));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

// Returns -1 when there is no selection model or nothing is selected.
int TGridCandidatos::LinhaSelecionada() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList linhas = selectionModel()->selectedIndexes();
    return linhas.isEmpty() ? -1 : linhas.first().row();
}

// A row out of range clears the selection instead of selecting something; a valid row is made
// current and scrolled into view.
void TGridCandidatos::SelecionarLinha(int row)
{
    if (!model())
        return;
    if (row < 0 || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex idx = model()->index(row, 0);
    setCurrentIndex(idx);
    scrollTo(idx);
}

// A right-click makes the item under the cursor current, or leaves the selection alone on empty
// space. It never reaches the base class, so it starts no drag or rubber band.
void TGridCandidatos::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex idx = indexAt(event->position().toPoint());
        if (idx.isValid())
            setCurrentIndex(idx);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// A left double-click is taken over entirely and only emits abrirSolicitado; other buttons go to
// the base class.
void TGridCandidatos::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit abrirSolicitado();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

// Enter, Return and Delete are intercepted only without modifiers; with Shift or Ctrl held they
// fall through to QListView.
void TGridCandidatos::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit abrirSolicitado();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit excluirSolicitado();
        return;
    }
    QListView::keyPressEvent(event);
}

// The drag is built from the current index, not the selection list. The 64x64 pixmap is allocated
// at the device pixel ratio so the status icon stays sharp on high-DPI screens, with the hot spot
// at its centre. Move is requested whenever the source offers it.
void TGridCandidatos::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex idx = currentIndex();
    if (!idx.isValid())
        return;
    QMimeData *mime = model()->mimeData({idx});
    if (!mime)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(64, 64) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        const QIcon icone = idx.data(TCandidatosModel::CompletaRole).toBool() ? Icone(TDesenho::Finalizado) : Icone(TDesenho::Pendente);
        icone.paint(&p, QRect(0, 0, 64, 64));
    }
    drag->setPixmap(pm);
    drag->setHotSpot(QPoint(32, 32));
    drag->exec(supportedActions & Qt::MoveAction ? Qt::MoveAction : supportedActions, Qt::MoveAction);
}
