#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QStyledItemDelegate>

#include <memory>

class TCandidato;
class TCandidatos;

// The examinees of the main window's grid, one item per examinee of the list
// it holds. Texts are made when an item is painted, so that filling the
// model with thousands of examinees costs only the listing itself.
class TCandidatosModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Papel {
        IdRole = Qt::UserRole + 1, // examinee ID
        DataRole,                  // application date, short format
        CompletaRole,              // true when the assessment is finished
    };
    // The drag of an item onto the group tree carries its examinee ID.
    static const QString MimeCandidato;

    explicit TCandidatosModel(QObject *parent = nullptr);
    ~TCandidatosModel() override;

    // Takes the list and shows it in its order.
    void SetCandidatos(std::unique_ptr<TCandidatos> lista);
    const TCandidatos &GetCandidatos() const { return *FLista; }
    TCandidato *Candidato(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    std::unique_ptr<TCandidatos> FLista;
};

// Paints one thumbnail: the name above, the status picture, the application
// date below.
class TThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int Lado = 139;

    explicit TThumbnailDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QIcon FFinalizado;
    QIcon FPendente;
};

// The grid itself: as many 139 x 139 columns as fit, one selected item,
// vertical scrolling. A right-button press selects the item under the mouse
// before the context menu opens; Enter opens the selected item, Delete
// deletes it.
class TGridCandidatos : public QListView
{
    Q_OBJECT
public:
    explicit TGridCandidatos(QWidget *parent = nullptr);

    // The selected row, -1 with none.
    int LinhaSelecionada() const;
    void SelecionarLinha(int row);

signals:
    void abrirSolicitado();
    void excluirSolicitado();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};
