/*
 * Implements the medidas command: it loads each examinee (all of them without repeats, or only the
 * one given by --candidato), walks every sheet of its assessment and every sub-test of each sheet,
 * and asks each sub-test for its list of variables. Medir turns each sub-test into one
 * RLinhaTeste. When the calculation throws, the row keeps the message instead of variables, so one
 * failing sub-test does not stop the run. The rows, in load order, are then rendered by Json or
 * Csv into one byte buffer, which is written to stdout at once. Number text in both formats comes
 * from TextoDouble.
 */
#include "ComandoMedidas.h"

#include "core/Exceptions.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "persistence/CodigosArmazenados.h"
#include "services/QVT2Business.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The measures of one sub-test, or why they could not be computed.
struct RLinhaTeste
{
    int32_t Candidato;
    int32_t Avaliacao;
    int32_t FolhaID;
    QString FolhaTipo;
    int32_t FolhaNumero;
    int32_t TesteID;
    QString TesteTipo;
    QString TesteSubTipo;
    QString TesteMao;
    TVariaveisTeste Variaveis;
    // Set only when ListaVariaveis threw. Variaveis then stays empty, and both formats show the
    // message in place of the variables.
    std::optional<QString> Erro;
};

// Shortest text that reads back as the same double, with a decimal point or
// an exponent so that it reads as a real ("-10.0", "0.1", "1e+20"); nothing
// for NaN and the infinities, which have no number form.
std::optional<QByteArray> TextoDouble(double valor)
{
    // Checked first because to_chars would otherwise write a word such as "nan" or "inf", which is
    // not a number in either output format.
    if (!std::isfinite(valor))
        return std::nullopt;
    char buffer[64];
    // With no format and no precision, to_chars gives the shortest text that reads back to the
    // same value, choosing fixed or scientific notation by length.
    const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor);
    QByteArray texto(buffer, static_cast<qsizetype>(fim - buffer));
    if (erro != std::errc() || texto.isEmpty())
        return std::nullopt;
    // A whole number such as 3 comes out as "3", and the suffix turns it into "3.0". Text with an
    // exponent already reads as a real, so it is left alone.
    if (!texto.contains('.') && !texto.contains('e'))
        texto += ".0";
    return texto;
}

// Escapes the UTF-8 bytes one at a time and wraps them in quotes. Bytes of multibyte characters
// are 0x80 or more when taken unsigned, so they pass through unchanged and the output stays valid
// UTF-8.
QByteArray TextoJson(const QString &texto)
{
    QByteArray saida = "\"";
    for (const char c : texto.toUtf8()) {
        switch (c) {
        case '"':
            saida += "\\\"";
            break;
        case '\\':
            saida += "\\\\";
            break;
        case '\n':
            saida += "\\n";
            break;
        case '\r':
            saida += "\\r";
            break;
        case '\t':
            saida += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                saida += QByteArray("\\u00") + QByteArray::number(static_cast<int>(c), 16).rightJustified(2, '0');
            else
                saida += c;
        }
    }
    return saida + '"';
}

QByteArray NumeroJson(double valor)
{
    // JSON has no NaN or infinity, so such a value is written as null.
    return TextoDouble(valor).value_or(QByteArrayLiteral("null"));
}

QByteArray Json(const std::vector<RLinhaTeste> &linhas)
{
    // Built by hand: each sub-test object sits on its own line, indented by two spaces, and
    // numbers keep the form TextoDouble gives them.
    QByteArray saida = "[";
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const RLinhaTeste &l = linhas[i];
        QByteArray variaveis = "[";
        for (std::size_t j = 0; j < l.Variaveis.size(); ++j) {
            const RVariavelTeste &v = l.Variaveis[j];
            if (j > 0)
                variaveis += ", ";
            variaveis += "{\"nome\": " + TextoJson(v.Nome) + ", \"variavel\": " + TextoJson(VariavelTetronToStr(v.Variavel))
                + ", \"valor\": " + NumeroJson(v.Valor) + "}";
        }
        variaveis += "]";
        saida += i == 0 ? "\n  " : ",\n  ";
        saida += "{\"candidato\": " + QByteArray::number(l.Candidato) + ", \"avaliacao\": " + QByteArray::number(l.Avaliacao)
            + ", \"folha\": {\"id\": " + QByteArray::number(l.FolhaID) + ", \"tipo\": " + TextoJson(l.FolhaTipo)
            + ", \"numero\": " + QByteArray::number(l.FolhaNumero) + "}, \"teste\": {\"id\": " + QByteArray::number(l.TesteID)
            + ", \"tipo\": " + TextoJson(l.TesteTipo) + ", \"subtipo\": " + TextoJson(l.TesteSubTipo) + ", \"mao\": "
            + TextoJson(l.TesteMao) + "}, \"variaveis\": " + variaveis + ", \"erro\": " + (l.Erro ? TextoJson(*l.Erro) : "null") + "}";
    }
    // An empty list gives "[]" on one line. Otherwise the closing bracket gets a line of its own.
    saida += linhas.empty() ? "]\n" : "\n]\n";
    return saida;
}

// A field quoted when it holds the separator, a quote or a line break.
QByteArray CampoCsv(const QByteArray &campo)
{
    if (!campo.contains(';') && !campo.contains('"') && !campo.contains('\n') && !campo.contains('\r'))
        return campo;
    QByteArray aspas = campo;
    // A quote inside the field is doubled, so a"b becomes "a""b" once wrapped.
    aspas.replace('"', "\"\"");
    return '"' + aspas + '"';
}

QByteArray LinhaCsv(const QList<QByteArray> &campos)
{
    QByteArray linha;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i > 0)
            linha += ';';
        linha += CampoCsv(campos[i]);
    }
    return linha + '\n';
}

// One row per variable; a sub-test whose calculation failed has one row
// without variable and with the message.
QByteArray Csv(const std::vector<RLinhaTeste> &linhas)
{
    // Thirteen columns. Every data row has the same thirteen: nine that name the sub-test, then
    // nome, variavel, valor and erro.
    QByteArray saida = LinhaCsv({"candidato", "avaliacao", "folha_id", "folha_tipo", "folha_numero", "teste_id", "teste_tipo",
                                 "teste_subtipo", "teste_mao", "nome", "variavel", "valor", "erro"});
    for (const RLinhaTeste &l : linhas) {
        const QList<QByteArray> teste = {QByteArray::number(l.Candidato), QByteArray::number(l.Avaliacao), QByteArray::number(l.FolhaID),
                                         l.FolhaTipo.toUtf8(),           QByteArray::number(l.FolhaNumero), QByteArray::number(l.TesteID),
                                         l.TesteTipo.toUtf8(),           l.TesteSubTipo.toUtf8(),          l.TesteMao.toUtf8()};
        if (l.Erro) {
            saida += LinhaCsv(teste + QList<QByteArray>{QByteArray(), QByteArray(), QByteArray(), l.Erro->toUtf8()});
            continue;
        }
        // A sub-test with no error and no variables yields no row. A NaN or infinite value leaves
        // the valor field empty.
        for (const RVariavelTeste &v : l.Variaveis)
            saida += LinhaCsv(teste + QList<QByteArray>{v.Nome.toUtf8(), VariavelTetronToStr(v.Variavel).toUtf8(),
                                                        TextoDouble(v.Valor).value_or(QByteArray()), QByteArray()});
    }
    return saida;
}

QString Mensagem(const std::exception &e)
{
    // Application exceptions carry their own message. The what() text of any other std::exception
    // is decoded with the local 8-bit encoding.
    if (const auto *app = dynamic_cast<const EAppException *>(&e))
        return app->Message();
    return QString::fromLocal8Bit(e.what());
}

void Medir(TCandidato &candidato, std::vector<RLinhaTeste> &linhas)
{
    // The assessment pointer is dereferenced directly, so the candidate must arrive with its
    // assessment loaded.
    const TAvaliacao *avaliacao = candidato.GetAvaliacao();
    const TFolhasDeTeste &folhas = avaliacao->GetFolhasDeTeste();
    for (int i = 0; i < folhas.GetCount(); ++i) {
        const TFolhaDeTeste *folha = folhas.GetItems(i);
        for (int j = 0; j < folha->GetTestes().GetCount(); ++j) {
            TTeste *teste = folha->GetTestes().GetItems(j);
            // The identifying fields are filled before the calculation, so a failing sub-test
            // still gets a fully named row.
            RLinhaTeste linha{candidato.GetID(),
                              avaliacao->GetID(),
                              folha->GetID(),
                              TipoFolhaToStr(folha->GetTipoFolha()),
                              folha->GetNumeroFolha(),
                              teste->GetID(),
                              TiposDeTesteToStr(teste->GetTipoDeTeste()),
                              SubTiposDeTesteToStr(teste->GetSubTipo()),
                              MaoToStr(teste->GetMao()),
                              {},
                              std::nullopt};
            try {
                linha.Variaveis = teste->ListaVariaveis();
            } catch (const std::exception &e) {
                linha.Erro = Mensagem(e);
            }
            linhas.push_back(std::move(linha));
        }
    }
}

} // namespace

int ExecutarMedidas(const QStringList &, const ROpcoesComuns &opcoes)
{
    // Defaults to json. Any value other than json or csv is a usage error, which ends with status
    // 2.
    const QString formato = opcoes.DoComando.value(QStringLiteral("--formato"), QStringLiteral("json"));
    if (formato != QLatin1String("json") && formato != QLatin1String("csv"))
        return ErroDeUso(QStringLiteral("formato desconhecido: %1 (use json ou csv).").arg(formato));
    std::optional<int32_t> somente;
    if (opcoes.DoComando.contains(QStringLiteral("--candidato"))) {
        bool ok = false;
        const QString texto = opcoes.DoComando.value(QStringLiteral("--candidato"));
        // Any integer that toInt accepts is taken, zero and negative numbers included. Text such
        // as "5a" is refused.
        const int id = texto.toInt(&ok);
        if (!ok)
            return ErroDeUso(QStringLiteral("identificador de candidato inválido: %1").arg(texto));
        somente = id;
    }

    std::vector<int32_t> ids;
    if (somente) {
        ids.push_back(*somente);
    } else {
        TCandidatos candidatos;
        TQVT2Business::GetAllCandidatos(candidatos, 0, 0);
        // The ids keep the order of the list, each one only once.
        for (int i = 0; i < candidatos.GetCount(); ++i) {
            const int32_t id = candidatos.GetItems(i)->GetID();
            // An examinee with two assessments is listed twice.
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }

    std::vector<RLinhaTeste> linhas;
    for (const int32_t id : ids) {
        // A load that throws ends the command with nothing printed, because output is written only
        // after every examinee has been measured.
        std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
        Medir(*candidato, linhas);
    }

    // Anything other than csv means json here, since the format was checked above.
    const QByteArray saida = formato == QLatin1String("csv") ? Csv(linhas) : Json(linhas);
    // The bytes are written exactly as built, as UTF-8, and flushed before returning.
    std::fwrite(saida.constData(), 1, static_cast<size_t>(saida.size()), stdout);
    std::fflush(stdout);
    // The status is success even when some sub-tests failed: their errors appear in the output,
    // not in the exit status.
    return kSaidaSucesso;
}
