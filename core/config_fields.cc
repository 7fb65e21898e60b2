#include "core/config_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "core/address.h"
#include "core/coding.h"
#include "core/text.h"
#include "core/version.h"

namespace tw {
namespace {

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Entry `entry` of a member; a record member is one entry.
template <auto Member>
FieldRef RefTo(TConfig& c, size_t entry) {
  auto& m = c.*Member;
  using M = std::remove_reference_t<decltype(m)>;
  if constexpr (std::is_same_v<M, FolderBytes> || !IsStdArray<M>::value)
    return &m;
  else
    return &m[entry];
}

#define TW_FIELD(member) #member, &RefTo<&TConfig::member>

using K = FieldKind;
using C = FieldCheck;

constexpr std::string_view kIdChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kNodelistSlotChars = ".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kGradeChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr ConfigField Str(std::string_view name, FieldRefFn ref, uint16_t offset,
                          uint8_t capacity, std::string_view label,
                          std::string_view def = {}, FieldCheck check = C::kNone) {
  ConfigField f{name, ref, offset, K::kString};
  f.capacity = capacity;
  f.label = label;
  f.default_text = def;
  f.check = check;
  return f;
}

constexpr ConfigField Strs(std::string_view name, FieldRefFn ref, uint16_t offset,
                           uint16_t count, uint8_t capacity, std::string_view label,
                           std::string_view def = {}, FieldCheck check = C::kNone) {
  ConfigField f = Str(name, ref, offset, capacity, label, def, check);
  f.count = count;
  return f;
}

constexpr ConfigField Chr(std::string_view name, FieldRefFn ref, uint16_t offset,
                          std::string_view label, std::string_view def,
                          std::string_view chars = {}, uint16_t count = 1,
                          uint16_t first = 1) {
  ConfigField f{name, ref, offset, K::kChar};
  f.label = label;
  f.default_text = def;
  f.chars = chars;
  f.count = count;
  f.first = first;
  return f;
}

constexpr ConfigField Num(FieldKind kind, std::string_view name, FieldRefFn ref,
                          uint16_t offset, std::string_view label, std::string_view def,
                          uint16_t min, uint16_t max, uint16_t count = 1,
                          FieldCheck check = C::kNone) {
  ConfigField f{name, ref, offset, kind};
  f.label = label;
  f.default_text = def;
  f.min = min;
  f.max = max;
  f.count = count;
  f.check = check;
  return f;
}

constexpr ConfigField Byte(std::string_view name, FieldRefFn ref, uint16_t offset,
                           std::string_view label, std::string_view def, uint16_t max = 255,
                           uint16_t min = 0) {
  return Num(K::kByte, name, ref, offset, label, def, min, max);
}

constexpr ConfigField Word(std::string_view name, FieldRefFn ref, uint16_t offset,
                           std::string_view label, std::string_view def) {
  return Num(K::kWord, name, ref, offset, label, def, 0, 65535);
}

constexpr ConfigField Flags(std::string_view name, FieldRefFn ref, uint16_t offset,
                            std::string_view label, std::string_view def,
                            FieldCheck check = C::kNone) {
  return Num(K::kFlags16, name, ref, offset, label, def, 0, 65535, 1, check);
}

constexpr ConfigField Bool(std::string_view name, FieldRefFn ref, uint16_t offset,
                           std::string_view label, bool on) {
  ConfigField f{name, ref, offset, K::kBool};
  f.label = label;
  f.default_text = on ? "ON" : "OFF";
  return f;
}

constexpr ConfigField kFields[] = {
    // Header and directories.
    Str(TW_FIELD(Version), 0, 5, "-", TW_VERSION),
    Chr(TW_FIELD(CfgId), 6, "CFG Identification", "A"),
    Str(TW_FIELD(NodePath), 7, 79, "Node Path", "\\TW\\NODELIST\\"),
    Str(TW_FIELD(AreasPath), 87, 79, "AREAS Path", "\\TW\\AREAS\\"),
    Str(TW_FIELD(UucpServerPath), 167, 79, "UUCP Server Path", "\\TW\\UUCP\\"),
    Str(TW_FIELD(FidoServerPath), 247, 79, "Fido Server Path", "\\TW\\FIDO\\"),
    Str(TW_FIELD(TxtPath), 327, 79, "TXT Path", "\\TW\\TXT\\"),
    Str(TW_FIELD(UueFilePath), 407, 79, "UUE FilePath", "\\TW\\FILES\\"),
    Str(TW_FIELD(UucpSpoolPath), 487, 79, "UUCP Spool Path", "\\TW\\SPOOL\\"),
    Str(TW_FIELD(FaxDirectory), 567, 79, "Fax Directory", "\\TW\\FAX\\"),
    Str(TW_FIELD(TicDirectory), 647, 79, "TIC Directory", "\\TW\\TIC\\"),
    Str(TW_FIELD(MailPath), 727, 79, "Mail Path", "\\FD\\MAIL\\"),
    Str(TW_FIELD(FilePath), 807, 79, "File Path", "\\FD\\FILE\\"),
    Str(TW_FIELD(PacketPath), 887, 79, "Packet Path", "\\FD\\PACKET\\"),
    Str(TW_FIELD(MsgBasePath), 967, 79, "MSGBASE Path", "\\RA\\MSGBASE\\"),
    Str(TW_FIELD(FileBasePath), 1047, 79, "File base Path", "\\RA\\FILES\\"),

    // Programs and text files.
    Str(TW_FIELD(ExternalEditor), 1127, 12, "External ASCII Editor", "TWEDIT.EXE"),
    Str(TW_FIELD(AutoReplyText), 1140, 12, "UUCP Auto reply", "AUTORPLY.TXT"),
    Str(TW_FIELD(ListservReplyText), 1153, 12, "Listserv Reply", "LIST1.TXT"),
    Str(TW_FIELD(ListserverReplyText), 1166, 12, "Listserver Reply", "LIST2.TXT"),
    Str(TW_FIELD(UucpFaxReplyText), 1179, 12, "UUCP Fax Reply", "UUCPFAX.TXT"),
    Str(TW_FIELD(NotInNodeText), 1192, 12, "Not in Node", "NOTNODE.TXT"),
    Str(TW_FIELD(SyntaxUucpText), 1205, 12, "Syntax UUCP", "ERRUUCP.TXT"),
    Str(TW_FIELD(LongFidoNameText), 1218, 12, "Long Fido Name", "ERRNAME.TXT"),
    Str(TW_FIELD(NodeNotFoundText), 1231, 12, "Node not found", "ERRNODE.TXT"),
    Str(TW_FIELD(UucpReceiptText), 1244, 12, "UUCP Receipt", "REPLYU.TXT"),
    Str(TW_FIELD(BadUucpText), 1257, 12, "BAD UUCP", "UUCPBAD.TXT"),
    Str(TW_FIELD(UucpWarningText), 1270, 12, "UUCP Warning", "NOTFOUND.TXT"),
    Str(TW_FIELD(FidoReceiptText), 1283, 12, "Fido Receipt", "REPLYF.TXT"),
    Str(TW_FIELD(FidoFootingText), 1296, 12, "Fido Footing", "FTFIDO.TXT"),
    Str(TW_FIELD(UucpFootingText), 1309, 12, "UUCP Footing", "FTUUCP.TXT"),
    Str(TW_FIELD(FaxErrorText), 1322, 12, "Fax Error", "FAXERR.TXT"),
    Str(TW_FIELD(ErrorNodeText), 1335, 12, "Error Node", "FIDNODE.TXT"),
    Str(TW_FIELD(ErrorFileText), 1348, 12, "Error File", "FIDFILE.TXT"),
    Str(TW_FIELD(RaidHelpText), 1361, 12, "RAID Help", "RAIDHELP.TXT"),
    Str(TW_FIELD(UucpTicText), 1374, 12, "UUCP TIC", "TICUUCP.TXT"),

    // Node numbers.
    Str(TW_FIELD(PrimaryUucpNode), 1387, 40, "Primary UUCP", "99:99/5", C::kAddress),
    Str(TW_FIELD(SecondaryUucpNode), 1428, 40, "Secondary UUCP", "", C::kAddressOrEmpty),
    Str(TW_FIELD(PrimaryBbsNode), 1469, 40, "Primary BBS", "99:99/1", C::kAddress),
    Str(TW_FIELD(PrimaryGatewayNode), 1510, 40, "Primary Gateway", "99:99/3", C::kAddress),
    Str(TW_FIELD(SecondaryBbsNode), 1551, 40, "Secondary BBS", "", C::kAddressOrEmpty),
    Str(TW_FIELD(SecondaryGatewayNode), 1592, 40, "Secondary Gateway", "",
        C::kAddressOrEmpty),

    // Server user names and site information.
    Str(TW_FIELD(FileFixName), 1633, 8, "FileFix", "FileFix"),
    Str(TW_FIELD(AreaFixName), 1642, 8, "Fido AreaFix", "AreaFix"),
    Str(TW_FIELD(FaxUserName), 1651, 8, "Fax user", "Fax"),
    Str(TW_FIELD(DosServerName), 1660, 8, "DOS server", "TWDOS"),
    Str(TW_FIELD(ServerName), 1669, 8, "TW server", "TWServer"),
    Strs(TW_FIELD(SpecialUser), 1678, 5, 8, "Special user 1 to 5"),
    Str(TW_FIELD(ArcmailName), 1723, 35, "ARCmail", "ARCmail"),
    Str(TW_FIELD(SysopName), 1759, 35, "BBS Sysop", "System Operator"),
    Str(TW_FIELD(BbsName), 1795, 25, "BBS Name", "Pinewood Forge BBS"),
    Str(TW_FIELD(BbsPhone), 1821, 25, "BBS Phone", "00-00-000-0000"),
    Str(TW_FIELD(BbsFlags), 1847, 25, "BBS Flags", "CM,V32b,V42b,XA"),
    Str(TW_FIELD(BbsInfo1), 1873, 60, "BBS Info1", "Anytown - Country"),
    Str(TW_FIELD(BbsInfo2), 1934, 60, "BBS Info2",
        "Home of Tidewire, the most complete utility package for BBS"),
    Str(TW_FIELD(TimeZone), 1995, 25, "Time Zone"),  // from TZ
    Byte(TW_FIELD(FileFixFrom), 2021, "FileFix From:", "0", 2),
    Chr(TW_FIELD(UucpGrade), 2022, "A - Email, B - Lists, C - News, D - UUE", "N", kGradeChars,
        10),

    // UUCP identity and gateway parameters.
    Str(TW_FIELD(UucpNodeName), 2032, 14, "UUCP Node Name", "pinewood"),
    Strs(TW_FIELD(UucpDomain), 2047, 10, 60,
         "Main UUCP Domain (entry 1); UUCP Domain Alias 1 to 9 (entries 2 to 10)",
         "pinewood.example.org\n"),
    Str(TW_FIELD(Organization), 2657, 60, "Organization", "Pinewood Forge Inc. Country"),
    Str(TW_FIELD(ListserverName), 2718, 14, "Listserver", "Listserv"),
    Str(TW_FIELD(UucpAreaFixName), 2733, 14, "Uucp AreaFix", "AreaFix"),
    Str(TW_FIELD(DefaultHost), 2748, 14, "Default Host", "uplink"),
    Str(TW_FIELD(UucpUserName), 2763, 12, "UUCP User", "UUCP"),
    ConfigField{TW_FIELD(UucpCost), 2776, K::kReal, 0, 1, 1, "UUCP Cost", "1"},
    Str(TW_FIELD(Currency), 2782, 25, "Currency", "dollars"),
    Chr(TW_FIELD(GatewayDelimiter), 2808, "Gateway delimiter", "%", "#%&"),
    Chr(TW_FIELD(UsernameDelimiter), 2809, "Username delimiter", "_", "._"),
    Chr(TW_FIELD(AliasNodelistId), 2810, "Alias ID", "Z", kIdChars),
    Chr(TW_FIELD(UucpNodelistId), 2811, "UUCP Nodelist", "1", kIdChars),
    Flags(TW_FIELD(LocalVipFlags), 2812, "Local VIP Flags", "8", C::kClearBit15),
    Flags(TW_FIELD(NonVipFlags), 2814, "Non VIP Flags", "8", C::kClearBit15),
    Byte(TW_FIELD(MsgidStandard), 2816, "MSGID standard", "0", 1),
    Byte(TW_FIELD(MaxListserverCommands), 2817, "Listserver Commands", "10", 254),
    Word(TW_FIELD(MaxFileFixFiles), 2818, "Max FileFix files", "30"),
    Word(TW_FIELD(MaxRmailUsers), 2820, "Max RMAIL Users", "0"),
    Word(TW_FIELD(UueLines), 2822, "UUE Lines", "300"),
    Word(TW_FIELD(MaxMsgSize), 2824, "MSG Size", "0"),
    Word(TW_FIELD(MaxPktMsgSize), 2826, "Message size in PKT", "45000"),
    Word(TW_FIELD(MaxPktSize), 2828, "Maximum size of PKT", "0"),
    Word(TW_FIELD(NetmailWriteLevel), 2830, "Write level", "0"),
    Word(TW_FIELD(NetmailReadLevel), 2832, "Read level", "0"),
    Word(TW_FIELD(NetmailSysopLevel), 2834, "Sysop level", "65535"),
    Chr(TW_FIELD(PrimaryId), 2836, "Primary ID", "A", kIdChars),
    Chr(TW_FIELD(SecondaryId), 2837, "Secondary ID", "B", kIdChars),

    // Nodelists, fax and archivers.
    Str(TW_FIELD(FidoNodelist1), 2838, 60, "Fido Nodelist 1", "\\FD\\NODELIST\\NODELIST"),
    Str(TW_FIELD(FidoNodelist2), 2899, 60, "Fido Nodelist 2", "\\FD\\NODELIST\\FDNET.PVT"),
    Str(TW_FIELD(SecdNodelist1), 2960, 60, "Secd Nodelist 1", "\\FD\\NODELIST\\ZNTLIST"),
    Str(TW_FIELD(SecdNodelist2), 3021, 60, "Secd Nodelist 2", "\\FD\\NODELIST\\ZNTPVT"),
    Str(TW_FIELD(RescanSemaphore), 3082, 60, "Semaphore", "\\FD\\FDRESCAN.NOW"),
    Str(TW_FIELD(FaxProgram), 3143, 60, "FAX Program", "\\TW\\FAX.BAT"),
    Str(TW_FIELD(FaxLogProgram), 3204, 60, "Ext LOG Program", "\\TW\\BGFAX2TW.EXE"),
    Str(TW_FIELD(FaxCommandLine), 3265, 60, "Command Line", "% @"),
    Str(TW_FIELD(FaxPhoneGrid), 3326, 25, "Phone Grid", "XXX-XXXX"),
    Chr(TW_FIELD(LocalFaxGrade), 3352, "Local Fax Grade", "A", kUpperLetters),
    Byte(TW_FIELD(FaxMaxTries), 3353, "Max tries", "5"),
    Chr(TW_FIELD(FaxNodelistId), 3354, "FAX Nodelist ID", "A", kIdChars),
    Strs(TW_FIELD(CompressCmd), 3355, 6, 45, "Compression: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -a\n"
                  "PKZIP.EXE -ex\n"
                  "ARJ.EXE a -e -u -y\n"
                  "LHA.EXE a /m /o\n"
                  "ZOO.EXE aP:\n"
                  "COMPRESS.EXE -f"),
    Strs(TW_FIELD(DecompressCmd), 3631, 6, 45, "Decompression: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKUNPAK.EXE -e -r \n"
                  "PKUNZIP.EXE -e -o \n"
                  "ARJ.EXE e -c -y \n"
                  "LHA.EXE e /cm \n"
                  "ZOO.EXE eO \n"
                  "GZIP.EXE -d"),
    Str(TW_FIELD(SwapPath), 3907, 79, "Swap Path", "C:\\"),
    Bool(TW_FIELD(UseCommandCom), 3987, "COMMAND.COM", true),
    Bool(TW_FIELD(SwapEms), 3988, "Swap EMS", true),
    Bool(TW_FIELD(SwapXms), 3989, "Swap XMS", true),
    Byte(TW_FIELD(LogType), 3990, "Log Type", "2", 2),
    Str(TW_FIELD(LogFile), 3991, 60, "Log File", "\\TW\\TW.LOG"),

    // Switches.
    Bool(TW_FIELD(ScreenActive), 4052, "Screen active", true),
    Bool(TW_FIELD(ExitBatch), 4053, "Exit Batch", true),
    Bool(TW_FIELD(ProcessTic), 4054, "Proc TIC", true),
    Bool(TW_FIELD(TicNewFiles), 4055, "TIC New Files", true),
    Bool(TW_FIELD(TicDiff), 4056, "TIC DIFF", true),
    Bool(TW_FIELD(NetmailToFax), 4057, "Netmail to Fax mail", true),
    Bool(TW_FIELD(ProcessFaxServer), 4058, "Process Fax Server", false),
    Bool(TW_FIELD(FaxVip), 4059, "Fax Vip", false),
    Bool(TW_FIELD(LocalFax), 4060, "Local Fax", false),
    Bool(TW_FIELD(FaxReceipt), 4061, "Fax Receipt", true),
    Bool(TW_FIELD(ProcessFaxLog), 4062, "Process Fax Log", true),
    Bool(TW_FIELD(FaxErrorExit), 4063, "FaX error", false),
    Bool(TW_FIELD(FaxFiles), 4064, "Fax Files", false),
    Bool(TW_FIELD(ProcessNetmail), 4065, "Process Netmail Folder", true),
    Bool(TW_FIELD(NetmailToNetmail), 4066, "Netmail-to-Netmail", true),
    Bool(TW_FIELD(FidoServer), 4067, "Fido Server", true),
    Bool(TW_FIELD(DosServer), 4068, "DOS Server", true),
    Bool(TW_FIELD(AliasServer), 4069, "Alias Server", true),
    Bool(TW_FIELD(FidoMsgServer), 4070, "FIDO MSG Server", false),
    Bool(TW_FIELD(FidoPktServer), 4071, "FIDO PKT Server", false),
    Bool(TW_FIELD(NotifyErrorInName), 4072, "Notify Error in Name", true),
    Bool(TW_FIELD(NotifyNotInNodelist), 4073, "Notify Not in Nodelist", true),
    Bool(TW_FIELD(NotifyFido), 4074, "Notify Fido", true),
    Bool(TW_FIELD(DumpNetmail), 4075, "Dump netmail", true),
    Bool(TW_FIELD(KillSent), 4076, "KILL-SENT", false),
    Bool(TW_FIELD(DelSent), 4077, "DEL-SENT", false),
    Bool(TW_FIELD(DelBadNetmail), 4078, "DEL Bad Netmail", false),
    Bool(TW_FIELD(AutoNode), 4079, "Auto Node", false),
    Bool(TW_FIELD(FullQuote), 4080, "Full Quote", false),
    Bool(TW_FIELD(ConvertFiles), 4081, "Convert Files", true),
    Bool(TW_FIELD(IgnoreNodelists), 4082, "Ignore Nodelists", true),
    Bool(TW_FIELD(TossUucp), 4083, "Toss UUCP mail", true),
    Bool(TW_FIELD(NetmailToEmail), 4084, "Netmail-to-Email", true),
    Bool(TW_FIELD(FidoToUucpFiles), 4085, "Fido-to-UUCP files", true),
    Bool(TW_FIELD(UueFilesToVip), 4086, "UUE files to VIP", true),
    Bool(TW_FIELD(ProcessListserver), 4087, "Process Listserver", true),
    Bool(TW_FIELD(DumpUucpBundle), 4088, "Dump UUCP bundle", true),
    Bool(TW_FIELD(UucpVipOnly), 4089, "UUCP VIP", false),
    Bool(TW_FIELD(LocalVip), 4090, "Local VIP", true),
    Bool(TW_FIELD(ToggleUucpMachines), 4091, "Toggle UUCP machines", false),
    Bool(TW_FIELD(AliasUucpFidolist), 4092, "Alias UUCP Fidolist", false),
    Bool(TW_FIELD(PurgeRe), 4093, "Purge Re:", true),
    Bool(TW_FIELD(NotifyUucp), 4094, "Notify UUCP", true),
    Bool(TW_FIELD(NotifyErrorUucp), 4095, "Notify Error UUCP", true),
    Bool(TW_FIELD(BadUucpReply), 4096, "Bad UUCP Reply", true),
    Bool(TW_FIELD(CcVipOnly), 4097, "CC: Vip Only", true),
    Bool(TW_FIELD(SevenBits), 4098, "7 Bits", true),
    Bool(TW_FIELD(UucpNotification), 4099, "UUCP notification", false),
    Bool(TW_FIELD(NotToPostmasters), 4100, "Not to PostMasters", true),
    Bool(TW_FIELD(NewMsgid), 4101, "New MSGID", false),
    Bool(TW_FIELD(NetmailInfoToRfc822), 4102, "Netmail info to RFC822", false),
    Bool(TW_FIELD(Rfc822InfoToNetmail), 4103, "RFC822 info to Netmail", false),
    Bool(TW_FIELD(LogCosts), 4104, "Log Costs", true),
    Bool(TW_FIELD(AreaCosts), 4105, "AREA Costs", false),
    Bool(TW_FIELD(NotifyBadNews), 4106, "Notify BAD News", true),
    Bool(TW_FIELD(TossBadNews), 4107, "Toss bad news", false),
    Bool(TW_FIELD(ListToPkt), 4108, "List => PKT", true),
    Bool(TW_FIELD(ProcessNews), 4109, "Process News", true),
    Bool(TW_FIELD(FastNews), 4110, "Fast News", false),
    Bool(TW_FIELD(ScanVipUsers), 4111, "Scan VIP Users", true),
    Bool(TW_FIELD(BangStyle), 4112, "Bang Style", false),
    Bool(TW_FIELD(NoPktOrigin), 4113, "No PKT Origin", false),
    Bool(TW_FIELD(ServerUcosts), 4114, "TWServer UCOSTS", true),
    Bool(TW_FIELD(NewsNameFromArea), 4115, "News Name", true),
    Bool(TW_FIELD(ListNameFromArea), 4116, "List Name", false),
    Bool(TW_FIELD(FromUucp), 4117, "From: UUCP", false),
    Bool(TW_FIELD(ToUucp), 4118, "To: UUCP", true),
    Bool(TW_FIELD(IncludeUucpMail), 4119, "Include UUCP mail", true),
    Bool(TW_FIELD(TrueGateway), 4120, "True Gateway", false),

    // Lists, addresses, domains and character translation.
    Byte(TW_FIELD(MailerType), 4121, "Mailer Type", "0", 1),
    Byte(TW_FIELD(Rfc822Header), 4122, "RFC822 header", "0", 2),
    Strs(TW_FIELD(UucpSpecialUser), 4123, 10, 12, "UUCP 1 to UUCP 9, UUCP A"),
    Num(K::kByte, TW_FIELD(DigestDays), 4253, "Digest days", "2", 0, 255, 1, C::kDigestDays),
    Strs(TW_FIELD(Aka), 4254, 20, 40, "A - Main Node, B - AKA 1 ... T - AKA 19", "99:99/1\n",
         C::kAddressOrEmpty),
    Num(K::kByte, TW_FIELD(DomainZone), 5074, "Domain Match (zone)", "1", 0, 255, 20),
    Strs(TW_FIELD(Domain), 5094, 20, 30, "Domain Match (domain)",
         "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "\n\n\n\n\n"
                  "pinenet.example.org"),
    Strs(TW_FIELD(AkaMatch), 5714, 20, 40, "AKA Match (zone/net)", "0:0"),
    Num(K::kByte, TW_FIELD(AkaMatchAka), 6534, "AKA Match (AKA)", "1", 1, 20, 20),
    Chr(TW_FIELD(NodelistId), 6554, "A - Nodelist ID ... T - Nodelist ID", ".",
        kNodelistSlotChars, 20),
    Chr(TW_FIELD(XlatTable), 6574, "XLat Table", "", {}, 128, 128),
    ConfigField{TW_FIELD(DefaultArea), 6702, K::kRecord, 0, 1, 1, "Default Areas"},

    // TIC section.
    Str(TW_FIELD(TicMainNode), 14526, 40, "TIC Main Node", "99:99/1", C::kAddress),
    Str(TW_FIELD(TicEchoNode), 14567, 40, "Echo Node", "99:99/1.1", C::kAddress),
    Strs(TW_FIELD(TicGroupDesc), 14608, 26, 35, "Description of group A ... Z"),
    Strs(TW_FIELD(RaidAlias), 15544, 8, 8, "Alias 1 to 8", "RAID\n"),
    Str(TW_FIELD(DefaultTicEcho), 15616, 51, "Default ECHO", "NEWAREA"),
    Byte(TW_FIELD(FilesBbsTab), 15668, "Files.BBS TAB", "12", 80),
    Str(TW_FIELD(VirusProgram), 15669, 12, "Virus Program", "SCAN.EXE"),
    Str(TW_FIELD(VirusCommand), 15682, 80, "Virus Command", "/nomem /noexpire"),
    Byte(TW_FIELD(VirusErrorlevel), 15763, "Errorlevel", "1"),
    Chr(TW_FIELD(DifCompressor), 15764, "DIF Compressor", "B"),
    Chr(TW_FIELD(DifCharacter), 15765, "DIF Character", "Z", kUpperLetters),
    Str(TW_FIELD(TicAliasFile), 15766, 80, "Alias File", "\\FD\\ALIAS.FD"),
    Strs(TW_FIELD(ConvertCompressCmd), 15847, 6, 45,
         "Convert archive: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -a\n"
                  "PKZIP.EXE -a -r -p -wHS\n"
                  "ARJ.EXE a -a+ -r+ -y+ -jm1 -jt+\n"
                  "LHA.EXE a /a+ /r+ /x+\n"
                  "ZOO.EXE COMMAND /C STUFF *.* | ZOO aI\n"
                  "COMPRESS.EXE -f"),
    Strs(TW_FIELD(ConvertDecompressCmd), 16123, 6, 45,
         "Convert archive: ARC, ZIP, ARJ, LZH, ZOO, UGZ",
         "PKPAK.EXE\n"
                  "PKUNZIP.EXE -d\n"
                  "ARJ.EXE x -y+ -jg+\n"
                  "LHA.EXE x /a+\n"
                  "ZOO.EXE x.//\n"
                  "COMPRESS.EXE -d"),
    Strs(TW_FIELD(BannerCmd), 16399, 6, 45, "Add banner: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -x @1 <@2\n"
                  "\n"
                  "ARJ.EXE c @1 -z@2\n"),
    Flags(TW_FIELD(TicAreaFlags1), 16675, "Areas Flag 1", "632"),
    Flags(TW_FIELD(TicAreaFlags2), 16677, "Areas Flag 2", "0"),
};

#undef TW_FIELD

constexpr size_t EntrySizeOf(const ConfigField& f) {
  switch (f.kind) {
    case K::kString: return size_t(f.capacity) + 1;
    case K::kChar:
    case K::kByte:
    case K::kBool: return 1;
    case K::kWord:
    case K::kFlags16: return 2;
    case K::kReal: return kReal6Length;
    case K::kRecord: return kFolderLength;
  }
  return 0;
}

// The table covers the record without gaps or overlaps.
constexpr bool TableIsContiguous() {
  size_t at = 0;
  for (const ConfigField& f : kFields) {
    if (f.offset != at) return false;
    at += EntrySizeOf(f) * f.count;
  }
  return at == TConfig::kEncodedLength;
}
static_assert(TableIsContiguous(), "the field table must cover TW.CFG exactly");

bool ParseNumber(std::string_view text, long long* value) {
  return ParseDecimal(TrimText(text), value);
}

std::string RangeError(const ConfigField& f) {
  return "must be a number from " + std::to_string(f.min) + " to " + std::to_string(f.max);
}

// The largest magnitude a 6-byte real holds: 2^127 x (2 - 2^-39).
constexpr double kReal6Max = 1.7014118346046e38;

}  // namespace

size_t ConfigField::EntrySize() const { return EntrySizeOf(*this); }

std::span<const ConfigField> ConfigFields() { return kFields; }

const ConfigField* FindConfigField(std::string_view name) {
  for (const ConfigField& f : kFields)
    if (EqualsNoCase(f.name, name)) return &f;
  return nullptr;
}

std::optional<FieldSelector> ParseFieldSelector(std::string_view text) {
  FieldSelector sel;
  size_t open = text.find('[');
  if (open == std::string_view::npos) {
    sel.field = FindConfigField(text);
    if (sel.field == nullptr) return std::nullopt;
    sel.whole = sel.field->is_array();
    return sel;
  }
  if (text.back() != ']') return std::nullopt;
  sel.field = FindConfigField(text.substr(0, open));
  if (sel.field == nullptr || !sel.field->is_array()) return std::nullopt;
  long long n = 0;
  if (!ParseDecimal(text.substr(open + 1, text.size() - open - 2), &n)) return std::nullopt;
  if (n < sel.field->first || n >= sel.field->first + sel.field->count) return std::nullopt;
  sel.entry = size_t(n - sel.field->first);
  return sel;
}

std::string FieldEntryName(const ConfigField& field, size_t entry) {
  std::string name(field.name);
  if (field.is_array()) name += "[" + std::to_string(field.first + entry) + "]";
  return name;
}

std::string FieldValueText(const TConfig& cfg, const ConfigField& field, size_t entry) {
  FieldRef ref = field.ref(const_cast<TConfig&>(cfg), entry);
  switch (field.kind) {
    case K::kString: return *std::get<std::string*>(ref);
    case K::kChar: {
      char c = *std::get<char*>(ref);
      return c == 0 ? std::string() : std::string(1, c);
    }
    case K::kByte: return std::to_string(*std::get<uint8_t*>(ref));
    case K::kBool: return *std::get<bool*>(ref) ? "ON" : "OFF";
    case K::kWord:
    case K::kFlags16: return std::to_string(*std::get<uint16_t*>(ref));
    case K::kReal: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.12g", *std::get<double*>(ref));
      return buf;
    }
    case K::kRecord: return {};
  }
  return {};
}

FieldSetResult SetFieldValue(TConfig& cfg, const ConfigField& field, size_t entry,
                             std::string_view text) {
  FieldSetResult r;
  if (entry >= field.count) {
    r.error = "has no entry " + std::to_string(field.first + entry);
    return r;
  }
  FieldRef ref = field.ref(cfg, entry);
  switch (field.kind) {
    case K::kString: {
      std::string value(text);
      if (field.check == C::kAddress || field.check == C::kAddressOrEmpty) {
        value = TrimText(value);
        if (value.empty()) {
          if (field.check == C::kAddress) {
            r.error = "must be a Fido address (zone:net/node[.point])";
            return r;
          }
        } else if (!NormalizeAddress(&value)) {
          r.error = "is not a valid Fido address (zone:net/node[.point])";
          return r;
        }
      }
      r.cut = value.size() > field.capacity;
      *std::get<std::string*>(ref) = Cut(value, field.capacity);
      break;
    }
    case K::kChar: {
      if (text.size() != 1) {
        r.error = "must be a single character";
        return r;
      }
      if (!field.chars.empty() && field.chars.find(text[0]) == std::string_view::npos) {
        r.error = "must be one of " + std::string(field.chars);
        return r;
      }
      *std::get<char*>(ref) = text[0];
      break;
    }
    case K::kByte:
    case K::kWord:
    case K::kFlags16: {
      long long n = 0;
      if (!ParseNumber(text, &n) || n < field.min || n > field.max) {
        r.error = RangeError(field);
        return r;
      }
      if (field.check == C::kClearBit15) n &= 0x7FFF;
      if (field.check == C::kDigestDays && (n & 1) != 0) n = 1;
      if (field.kind == K::kByte)
        *std::get<uint8_t*>(ref) = uint8_t(n);
      else
        *std::get<uint16_t*>(ref) = uint16_t(n);
      break;
    }
    case K::kBool: {
      std::string t = UpperText(TrimText(text));
      if (t != "ON" && t != "OFF") {
        r.error = "must be ON or OFF";
        return r;
      }
      *std::get<bool*>(ref) = t == "ON";
      break;
    }
    case K::kReal: {
      std::string t = TrimText(text);
      char* end = nullptr;
      errno = 0;
      double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
      if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v) ||
          std::fabs(v) > kReal6Max) {
        r.error = "must be a real number";
        return r;
      }
      *std::get<double*>(ref) = RoundToReal6(v);
      break;
    }
    case K::kRecord:
      r.error = "is a record and cannot be set as text";
      return r;
  }
  r.ok = true;
  return r;
}

}  // namespace tw
