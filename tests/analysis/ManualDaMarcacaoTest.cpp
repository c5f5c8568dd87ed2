// The user manual's table of markings against the instructions the marking
// controllers actually show: every kind of sub-test is marked from start to
// end, and the headline of each instruction met on the way must be quoted
// in that kind's row of the manual, in the order the program shows them.
// The manual is compiled into the program, so a wording change in either
// place must be made in both.

#include "MarcacaoFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace {

using S = TSubTiposDeTeste;
using T = TTiposDeTeste;
constexpr TMao D = TMao::Direita;

// The page as a reader sees it: cells, items and paragraphs apart, other
// tags dropped, entities the manual uses decoded, runs of blanks (the
// source wraps its lines) made one blank.
QString TextoVisivel(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("</?(td|th|tr|li|ol|ul|p|br)\\b[^>]*>")), QStringLiteral(" "));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

QString LerManual()
{
    QFile arquivo(QStringLiteral(DORV_SOURCE_DIR "/data/manual/index.html"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(arquivo.readAll());
}

// The HTML between the heading with that id and the next heading of its level.
QString Secao(const QString &html, const QString &id)
{
    const int inicio = html.indexOf(QStringLiteral("<h2 id=\"%1\">").arg(id));
    if (inicio < 0)
        return QString();
    const int fim = html.indexOf(QStringLiteral("<h2"), inicio + 1);
    return html.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// The visible text of the row whose first cell starts with the kind's name.
QString LinhaDaTabela(const QString &secao, const QString &tracado)
{
    static const QRegularExpression linha(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression primeira(QStringLiteral("^\\s*<td>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = linha.globalMatch(secao); it.hasNext();) {
        const QString tr = it.next().captured(1);
        const QRegularExpressionMatch celula = primeira.match(tr);
        if (!celula.hasMatch())
            continue;
        const QString nome = TextoVisivel(celula.captured(1));
        if (nome == tracado || nome.startsWith(tracado + QLatin1Char(' ')))
            return TextoVisivel(tr);
    }
    return QString();
}

// The headline of an instruction: its first line. The closing words (click
// Analisar, or Reiniciar to start over) are the same for every kind and the
// manual says them once, in step 3; a tip that is only those words has no
// headline, and one that runs on into them ("Ao finalizar...") is cut there.
// Blanks at the ends go: the circles' first instruction breaks its line
// after a blank, in mid-sentence.
QString Titulo(const QString &tip)
{
    QString titulo = tip.section(QLatin1Char('\r'), 0, 0);
    const int fechamento = titulo.indexOf(QStringLiteral("Ao finalizar"));
    if (fechamento >= 0)
        titulo.truncate(fechamento);
    titulo = titulo.simplified();
    if (titulo.startsWith(QStringLiteral("Clique no botão Analisar")))
        return QString();
    return titulo;
}

class ManualDaMarcacaoTest : public MarcacaoFixture, public ::testing::Test
{
protected:
    QStringList titulos;

    void Registrar()
    {
        const QString t = Titulo(Tip());
        if (!t.isEmpty() && (titulos.isEmpty() || titulos.last() != t))
            titulos << t;
    }
    void L(double x1, double y1, double x2, double y2)
    {
        Linha(x1, y1, x2, y2);
        Registrar();
    }
    void C(double x, double y)
    {
        Clique(x, y);
        Registrar();
    }
};

} // namespace

TEST_F(ManualDaMarcacaoTest, EachRowQuotesTheInstructionsOfItsMarkingInOrder)
{
    const QString manual = LerManual();
    ASSERT_FALSE(manual.isEmpty()) << "data/manual/index.html não foi lido";
    const QString secao = Secao(manual, QStringLiteral("marcacao"));
    ASSERT_FALSE(secao.isEmpty()) << "sem a seção da marcação";

    // Whole markings, with the marks of MarcacaoTest (millimetres).
    struct Marcacao
    {
        T tipo;
        const char *tracado; // how the row's first cell starts
        std::vector<S> subTipos;
        std::function<void(S)> marcar;
    };
    const std::vector<Marcacao> marcacoes = {
        {T::Lineogramas, "Lineogramas", {S::Verticais, S::Horizontais, S::Sagitais},
         [&](S sub) {
             if (sub == S::Horizontais) {
                 L(10, 50, 110, 50);
                 L(5, 45, 95, 45);
             } else {
                 L(60, 20, 60, 120);
                 L(65, 25, 65, 105);
             }
         }},
        {T::ZigueZague, "Zigue-zagues", {S::Egocifugo, S::Egocipeto},
         [&](S sub) {
             auto y = [&](double yy) { return sub == S::Egocifugo ? yy : 200 - yy; };
             L(0, y(150), 200, y(150));
             const double vertices[][2] = {{20, 140}, {80, 120}, {30, 100}, {90, 80}, {40, 10}};
             for (const auto &vt : vertices)
                 C(vt[0], y(vt[1]));
         }},
        {T::Escadas, "Escadas", {S::Nenhum},
         [&](S) {
             L(50, 0, 50, 100);
             C(20, 80);
             C(35, 30);
             // Six steps up left of the line, five down right of it.
             const double vertices[][2] = {{10, 75}, {15, 65}, {20, 55}, {25, 45}, {30, 35}, {35, 25},
                                           {60, 25}, {65, 35}, {70, 45}, {75, 55}, {80, 65}};
             for (const auto &vt : vertices)
                 C(vt[0], vt[1]);
         }},
        {T::Circulos, "Círculos", {S::Nenhum},
         [&](S) {
             L(10, 10, 30, 30);
             L(33, 28, 13, 8);
         }},
        {T::Cadeias, "Cadeias", {S::Egocifugo, S::Egocipeto, S::Ascendentes, S::Descendentes},
         [&](S sub) {
             const bool sobe = sub == S::Egocifugo || sub == S::Ascendentes;
             auto y = [&](double yy) { return sobe ? yy : 170 - yy; };
             L(40, y(120), 50, y(130));
             const double elos[][2] = {{45, 115}, {45, 100}, {49, 85}};
             for (const auto &e : elos)
                 L(e[0] - 2, y(e[1]) - 2, e[0] + 2, y(e[1]) + 2);
         }},
        {T::Paralelas, "Paralelas", {S::Egocifugo, S::Egocipeto},
         [&](S sub) {
             const bool fugo = sub == S::Egocifugo;
             const double sentido = fugo ? -1 : 1;
             const double yBase = fugo ? 200 : 10;
             const double y1 = fugo ? 150 : 60;
             L(0, yBase, 200, yBase);
             C(100, y1);
             L(40, y1 + 10 * sentido, 120, y1 + 10 * sentido);
             L(45, y1 + 50 * sentido, 115, y1 + 50 * sentido);
             L(45, y1 + 90 * sentido, 135, y1 + 90 * sentido);
         }},
        {T::Us, "Us", {S::Verticais, S::Sagitais},
         [&](S) {
             L(40, 100, 80, 100);
             L(44, 97, 84, 97);
         }},
    };

    for (const Marcacao &m : marcacoes) {
        const QString tracado = QString::fromUtf8(m.tracado);
        const QString linha = LinhaDaTabela(secao, tracado);
        EXPECT_FALSE(linha.isEmpty()) << "sem a linha de " << m.tracado << " na tabela da marcação";
        for (S sub : m.subTipos) {
            SCOPED_TRACE(std::string(m.tracado) + " " + NomeSubTipoDeTeste(sub).toStdString());
            titulos.clear();
            Iniciar(m.tipo, D, sub);
            Registrar();
            m.marcar(sub);
            // The script reached the end of the marking: the program now asks for the analysis.
            EXPECT_TRUE(Tip().contains(QStringLiteral("botão Analisar"), Qt::CaseInsensitive)) << Tip().toStdString();
            EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
            EXPECT_GE(titulos.size(), 2);
            qsizetype desde = 0;
            for (const QString &titulo : titulos) {
                const qsizetype onde = linha.indexOf(titulo, desde);
                if (onde < 0) {
                    ADD_FAILURE() << "a linha de " << m.tracado << " não cita"
                                  << (linha.contains(titulo) ? " nesta ordem" : "") << ": \"" << titulo.toStdString()
                                  << "\"\nlinha: " << linha.toStdString();
                    continue;
                }
                desde = onde + titulo.size();
            }
            folhaController->DescartarTeste();
        }
    }
}

TEST_F(ManualDaMarcacaoTest, ChainsAndStepThreeSayWhatTheProgramDoes)
{
    const QString manual = LerManual();
    ASSERT_FALSE(manual.isEmpty());

    // Every link inside the band is boxed, not only the last one.
    const QString cadeias = LinhaDaTabela(Secao(manual, QStringLiteral("marcacao")), QStringLiteral("Cadeias"));
    ASSERT_FALSE(cadeias.isEmpty());
    EXPECT_FALSE(cadeias.contains(QStringLiteral("último elo"))) << cadeias.toStdString();

    // The instruction panel sits under the sheet view of step 3; the closing
    // words the rows leave out (Analisar, Reiniciar) are said here once.
    const QString novo = Secao(manual, QStringLiteral("novo"));
    const int h3 = novo.indexOf(QStringLiteral("<h3>Passo 3"));
    ASSERT_GE(h3, 0);
    const int p = novo.indexOf(QStringLiteral("<p>"), h3);
    const QString passo3 = TextoVisivel(novo.mid(p, novo.indexOf(QStringLiteral("</p>"), p) - p));
    EXPECT_TRUE(passo3.contains(QStringLiteral("abaixo da imagem"))) << passo3.toStdString();
    EXPECT_FALSE(passo3.contains(QStringLiteral("acima da imagem"))) << passo3.toStdString();
    for (const char *botao : {"\"Analisar\"", "\"Reiniciar\"", "\"Confirmar Análise\""})
        EXPECT_TRUE(passo3.contains(QString::fromUtf8(botao))) << botao << " em: " << passo3.toStdString();
}
