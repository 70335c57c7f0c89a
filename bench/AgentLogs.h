#pragma once

// Writes a home folder of agent logs for the usage benchmarks, shaped as the agents write them:
// Claude Code sessions of prompts, replies that repeat their usage on each content line (a text
// part and a tool call) and tool results that carry a file's numbered text and the file itself
// again; Codex sessions of messages, command outputs (JSON text inside a JSON string) and
// running token totals. Lines hold 2 to 20 KB of source code and prose, mostly ASCII with some
// Cyrillic and typographic signs, escaped as JSON escapes them. Older days of history lie beside
// today's files, and some files end in a line cut short, as while an agent is writing.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace AgentLogs {

inline void touch(const QString& path, const QDateTime& when)
{
    const timespec at{when.toSecsSinceEpoch(), 0};
    const timespec times[2] = {at, at};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// `raw` as the text of a JSON string, without the quotes.
inline QByteArray escaped(const QByteArray& raw)
{
    QByteArray text;
    text.reserve(raw.size() + raw.size() / 8);
    for (const char c : raw) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\t': text += "\\t"; break;
        case '\r': text += "\\r"; break;
        default:
            if (uchar(c) < 0x20)
                text += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                text += c;
        }
    }
    return text;
}

class Generator {
public:
    explicit Generator(unsigned seed = 7) : random_(seed) {}

    // About `bytes` of source code, one statement a line.
    QByteArray code(int bytes)
    {
        static const char* const lines[] = {
            "#include <QDir>",
            "#include \"Services/Usage.h\"",
            "namespace {",
            "constexpr qint64 slotMsecs = 600000;",
            "QString Agents::lastComponent(const QString& path)",
            "{",
            "}",
            "    if (!file.open(QIODevice::ReadOnly))",
            "        return {};",
            "    const QByteArray text = file.readAll();",
            "    for (const auto& entry : tree_->list()) {",
            "        qWarning() << \"could not read\" << path;",
            "    printf(\"%s\\n\", name.c_str());",
            "    return L(\"Nobody is working right now\", \"Сейчас никто не работает\");",
            "    // The reply counts once, however many lines repeat it.",
            "    std::string_view line = bytes.substr(at, end - at);",
            "def parse(line: str) -> dict:",
            "    return json.loads(line)  # may raise",
            "    paths = [p for p in root.glob(\"**/*.jsonl\") if p.stat().st_mtime >= since]",
            "fn main() -> Result<(), Box<dyn Error>> {",
            "    let text = fs::read_to_string(&path)?;",
            "if [[ -z ${HOME:-} ]]; then echo \"no home\" >&2; exit 1; fi",
            "\tgo func() { done <- struct{}{} }()",
            "    QCOMPARE(count.tokens, qint64(1500));",
            "    const QString pattern = QStringLiteral(\"^\\\\d+\\\\s+(\\\\w+)$\");",
            "",
        };
        QByteArray text;
        while (text.size() < bytes) {
            text += lines[random_() % std::size(lines)];
            text += '\n';
        }
        return text;
    }

    // The same code as a tool shows a file read: each line numbered, a tab after the number.
    QByteArray numbered(const QByteArray& code)
    {
        QByteArray text;
        int number = 0;
        for (const QByteArray& line : code.split('\n'))
            text += QByteArray::number(++number).rightJustified(6, ' ') + '\t' + line + '\n';
        return text;
    }

    // About `bytes` of an agent's prose, in Markdown.
    QByteArray prose(int bytes)
    {
        static const char* const sentences[] = {
            "I'll read the file first to see how the ledger counts a reply.",
            "The test `incrementalEqualsCold` fails because the tail is read twice.",
            "Let me check whether `LogFiles::read` is called on the worker thread — it is.",
            "Here's the plan:\n\n1. Read in slices.\n2. Skip an overlong line.\n3. Run the suite.",
            "Готово: тесты проходят, сборка чистая.",
            "The build finished without warnings… now the benchmark.",
            "```cpp\nconst auto piece = LogFiles::read(entry, offset);\n```",
            "Files changed → 3, lines added → 120.",
            "**Note:** the folder is watched with inotify, so nothing is listed twice.",
            "⎿  Read 120 lines (ctrl+r to expand)",
            "✓ 42 tests passed, ✗ 1 failed: tst_usage (0.8 s)",
            "│ file │ lines │\n├──────┼───────┤\n│ a.cpp │ 120 │",
        };
        QByteArray text;
        while (text.size() < bytes) {
            text += sentences[random_() % std::size(sentences)];
            text += random_() % 4 == 0 ? "\n\n" : " ";
        }
        return text;
    }

    QByteArray stamp(const QDateTime& at) const { return at.toUTC().toString("yyyy-MM-ddThh:mm:ss.zzzZ").toLatin1(); }

    QByteArray uuid()
    {
        const QByteArray hex = QByteArray::number(quint64(random_()), 16).rightJustified(16, '0')
            + QByteArray::number(quint64(random_()), 16).rightJustified(16, '0');
        return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12);
    }

    // The size of a line's text: 2 to 20 KB.
    int lineBytes() { return 2000 + int(random_() % 18000); }

    // One turn: a prompt, a reply in two content lines that both carry its usage, and the result
    // of its tool call.
    QByteArray claudeTurn(const QDateTime& at)
    {
        const QByteArray head = R"({"parentUuid":")" + uuid() + R"(","isSidechain":false,"userType":"external","cwd":"/home/ann/site","sessionId":"5e1f0c2a-8d4b-4f6e-9a7c-2b3d4e5f6a7b","version":"1.0.51","gitBranch":"main",)";
        QByteArray lines = head + R"("type":"user","message":{"role":"user","content":")" + escaped(prose(lineBytes() / 4))
            + R"("},"uuid":")" + uuid() + R"(","timestamp":")" + stamp(at) + "\"}\n";
        const QByteArray id = "msg_01" + QByteArray::number(quint64(random_()), 36);
        const QByteArray request = "req_011C" + QByteArray::number(quint64(random_()), 36);
        const QByteArray usage = R"({"input_tokens":)" + QByteArray::number(random_() % 4000) + R"(,"cache_creation_input_tokens":)"
            + QByteArray::number(random_() % 9000) + R"(,"cache_read_input_tokens":)" + QByteArray::number(random_() % 90000)
            + R"(,"output_tokens":)" + QByteArray::number(random_() % 2000) + R"(,"service_tier":"standard"})";
        const QByteArray tool = "toolu_01" + QByteArray::number(quint64(random_()), 36);
        const QByteArray contents[] = {
            R"([{"type":"text","text":")" + escaped(prose(lineBytes())) + "\"}]",
            R"([{"type":"tool_use","id":")" + tool + R"(","name":"Write","input":{"file_path":"/home/ann/site/src/a.cpp","content":")"
                + escaped(code(lineBytes())) + "\"}}]",
        };
        for (const QByteArray& content : contents)
            lines += head + R"("message":{"id":")" + id + R"(","type":"message","role":"assistant","model":"claude-sonnet-4-20250514","content":)"
                + content + R"(,"stop_reason":null,"stop_sequence":null,"usage":)" + usage + R"(},"requestId":")" + request
                + R"(","type":"assistant","uuid":")" + uuid() + R"(","timestamp":")" + stamp(at.addSecs(5)) + "\"}\n";
        const QByteArray file = code(lineBytes() / 2);
        lines += head + R"("type":"user","message":{"role":"user","content":[{"tool_use_id":")" + tool
            + R"(","type":"tool_result","content":")" + escaped(numbered(file)) + R"("}]},"uuid":")" + uuid() + R"(","timestamp":")"
            + stamp(at.addSecs(9)) + R"(","toolUseResult":{"type":"text","file":{"filePath":"/home/ann/site/src/a.cpp","content":")"
            + escaped(file) + R"(","numLines":)" + QByteArray::number(file.count('\n')) + "}}}\n";
        return lines;
    }

    // A Claude Code session of about `bytes`, its turns spread over the hours before `end`.
    QByteArray claudeSession(const QDateTime& end, qint64 bytes)
    {
        QByteArray text;
        QDateTime at = end.addSecs(-3600 * 3);
        while (text.size() < bytes) {
            at = at.addSecs(20);
            text += claudeTurn(at);
        }
        return text;
    }

    QByteArray codexSession(const QDateTime& end, qint64 bytes)
    {
        QByteArray text = R"({"timestamp":")" + stamp(end.addSecs(-7200)) + R"(","type":"session_meta","payload":{"id":"s1","cwd":"/home/ann/ledger"}})" "\n";
        QDateTime at = end.addSecs(-7200);
        qint64 input = 0, output = 0;
        while (text.size() < bytes) {
            at = at.addSecs(15);
            text += R"({"timestamp":")" + stamp(at) + R"(","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":")"
                + escaped(prose(lineBytes())) + "\"}]}}\n";
            const QByteArray result = R"({"output":")" + escaped(numbered(code(lineBytes() / 2))) + R"(","metadata":{"exit_code":0,"duration_seconds":0.1}})";
            text += R"({"timestamp":")" + stamp(at) + R"(","type":"response_item","payload":{"type":"function_call_output","call_id":"call_)"
                + QByteArray::number(quint64(random_()), 36) + R"(","output":")" + escaped(result) + "\"}}\n";
            input += random_() % 3000;
            output += random_() % 800;
            text += R"({"timestamp":")" + stamp(at) + R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)"
                + QByteArray::number(input) + R"(,"cached_input_tokens":0,"output_tokens":)" + QByteArray::number(output)
                + R"(,"total_tokens":0},"last_token_usage":{"input_tokens":1,"output_tokens":1}}}})" "\n";
        }
        return text;
    }

    // Writes a file dated `when`; one in `cutEvery` loses the end of its last line.
    void write(const QString& path, QByteArray text, const QDateTime& when, int cutEvery = 5)
    {
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        if (cutEvery > 0 && random_() % cutEvery == 0)
            text.chop(1 + int(random_() % 200));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        file.close();
        touch(path, when);
    }

    // A day as it comes: a few long sessions, more short ones, and many brief ones, about 200 MB
    // in all (a long session's file alone passes the size up to which the C library reuses freed
    // memory), and `historyDays` days of older sessions before them.
    qint64 day(const QString& root, int historyDays)
    {
        const QDateTime now = QDateTime::currentDateTime();
        struct Group {
            int files;
            qint64 bytes;
        };
        const Group claude[] = {{2, 48 << 20}, {4, 12 << 20}, {20, 2 << 20}, {40, 256 << 10}};
        qint64 written = 0;
        int i = 0;
        for (const Group& group : claude) {
            for (int n = 0; n < group.files; ++n, ++i) {
                const QByteArray text = claudeSession(now, group.bytes);
                written += text.size();
                write(root + "/.claude/projects/-home-ann-project" + QString::number(i % 12) + "/session" + QString::number(i) + ".jsonl", text, now);
            }
        }
        for (int n = 0; n < 4; ++n) {
            const QByteArray text = codexSession(now, 4 << 20);
            written += text.size();
            write(root + "/.codex/sessions/2026/today/rollout" + QString::number(n) + ".jsonl", text, now);
        }
        history(root, now, historyDays);
        return written;
    }

    // `todayFiles` Claude sessions (and a quarter as many Codex ones) of about `fileBytes`
    // written today, and `historyDays` days of older sessions before them.
    qint64 home(const QString& root, int todayFiles, qint64 fileBytes, int historyDays)
    {
        const QDateTime now = QDateTime::currentDateTime();
        qint64 written = 0;
        for (int i = 0; i < todayFiles; ++i) {
            const QString project = root + "/.claude/projects/-home-ann-project" + QString::number(i % 12);
            const QByteArray text = claudeSession(now, fileBytes);
            written += text.size();
            write(project + "/session" + QString::number(i) + ".jsonl", text, now);
            if (i % 4 == 0) {
                const QByteArray codex = codexSession(now, fileBytes / 2);
                written += codex.size();
                write(root + "/.codex/sessions/2026/today/rollout" + QString::number(i) + ".jsonl", codex, now);
            }
        }
        history(root, now, historyDays);
        return written;
    }

    void history(const QString& root, const QDateTime& now, int days)
    {
        for (int day = 1; day <= days; ++day) {
            const QDateTime then = now.addDays(-day);
            write(root + "/.claude/projects/-home-ann-old/day" + QString::number(day) + ".jsonl", claudeSession(then, 64 * 1024), then);
            write(root + "/.codex/sessions/old/day" + QString::number(day) + ".jsonl", codexSession(then, 32 * 1024), then);
        }
    }

private:
    std::mt19937_64 random_;
};

} // namespace AgentLogs
