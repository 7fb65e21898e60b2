// TW.CFG: the configuration record shared by every program of the gateway
// family and by the gateway engine, its defaults, how a program finds it,
// loading, saving and the directory checks.
//
// The record is 16679 bytes, exact to the byte. Every field is listed once
// in the field table (core/config_fields.h), which drives encoding,
// decoding, the defaults and access by name, in the scheme of every record
// layout (core/layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/folder.h"
#include "core/layout.h"
#include "core/version.h"

namespace tw {

inline constexpr const char* kConfigFileName = "TW.CFG";
// The lock file beside TW.CFG that every writer of it holds (SaveConfig).
inline constexpr const char* kConfigLockFileName = "TWCFG.LCK";
inline constexpr const char* kConfigVersion = kVersion;
struct TConfig {
  static constexpr size_t kSize = 16679;

  // Header and directories (string[79] unless noted).
  std::string Version;  // string[5]
  char CfgId = 0;
  std::string NodePath;
  std::string AreasPath;
  std::string UucpServerPath;
  std::string FidoServerPath;
  std::string TxtPath;
  std::string UueFilePath;
  std::string UucpSpoolPath;
  std::string FaxDirectory;
  std::string TicDirectory;
  std::string MailPath;
  std::string FilePath;
  std::string PacketPath;
  std::string MsgBasePath;
  std::string FileBasePath;

  // Programs and text files (string[12]).
  std::string ExternalEditor;
  std::string AutoReplyText;
  std::string ListservReplyText;
  std::string ListserverReplyText;
  std::string UucpFaxReplyText;
  std::string NotInNodeText;
  std::string SyntaxUucpText;
  std::string LongFidoNameText;
  std::string NodeNotFoundText;
  std::string UucpReceiptText;
  std::string BadUucpText;
  std::string UucpWarningText;
  std::string FidoReceiptText;
  std::string FidoFootingText;
  std::string UucpFootingText;
  std::string FaxErrorText;
  std::string ErrorNodeText;
  std::string ErrorFileText;
  std::string RaidHelpText;
  std::string UucpTicText;

  // Node numbers (string[40] addresses).
  std::string PrimaryUucpNode;
  std::string SecondaryUucpNode;
  std::string PrimaryBbsNode;
  std::string PrimaryGatewayNode;
  std::string SecondaryBbsNode;
  std::string SecondaryGatewayNode;

  // Server user names and site information.
  std::string FileFixName;    // string[8]
  std::string AreaFixName;    // string[8]
  std::string FaxUserName;    // string[8]
  std::string DosServerName;  // string[8]
  std::string ServerName;     // string[8]
  std::array<std::string, 5> SpecialUser;  // string[8]
  std::string ArcmailName;  // string[35]
  std::string SysopName;    // string[35]
  std::string BbsName;      // string[25]
  std::string BbsPhone;     // string[25]
  std::string BbsFlags;     // string[25]
  std::string BbsInfo1;     // string[60]
  std::string BbsInfo2;     // string[60]
  std::string TimeZone;     // string[25]
  uint8_t FileFixFrom = 0;  // 0 product name, 1 SysopName, 2 BbsName
  std::array<char, 10> UucpGrade{};

  // UUCP identity and gateway parameters.
  std::string UucpNodeName;                 // string[14]
  std::array<std::string, 10> UucpDomain;   // string[60]
  std::string Organization;                 // string[60]
  std::string ListserverName;               // string[14]
  std::string UucpAreaFixName;              // string[14]
  std::string DefaultHost;                  // string[14]
  std::string UucpUserName;                 // string[12]
  double UucpCost = 0;                      // 6-byte real
  std::string Currency;                     // string[25]
  char GatewayDelimiter = 0;
  char UsernameDelimiter = 0;
  char AliasNodelistId = 0;
  char UucpNodelistId = 0;
  uint16_t LocalVipFlags = 0;
  uint16_t NonVipFlags = 0;
  uint8_t MsgidStandard = 0;
  uint8_t MaxListserverCommands = 0;
  uint16_t MaxFileFixFiles = 0;
  uint16_t MaxRmailUsers = 0;
  uint16_t UueLines = 0;
  uint16_t MaxMsgSize = 0;
  uint16_t MaxPktMsgSize = 0;
  uint16_t MaxPktSize = 0;
  uint16_t NetmailWriteLevel = 0;
  uint16_t NetmailReadLevel = 0;
  uint16_t NetmailSysopLevel = 0;
  char PrimaryId = 0;
  char SecondaryId = 0;

  // Nodelists, fax and archivers.
  std::string FidoNodelist1;    // string[60]
  std::string FidoNodelist2;    // string[60]
  std::string SecdNodelist1;    // string[60]
  std::string SecdNodelist2;    // string[60]
  std::string RescanSemaphore;  // string[60]
  std::string FaxProgram;       // string[60]
  std::string FaxLogProgram;    // string[60]
  std::string FaxCommandLine;   // string[60]
  std::string FaxPhoneGrid;     // string[25]
  char LocalFaxGrade = 0;
  uint8_t FaxMaxTries = 0;
  char FaxNodelistId = 0;
  std::array<std::string, 6> CompressCmd;    // string[45]
  std::array<std::string, 6> DecompressCmd;  // string[45]
  std::string SwapPath;                      // string[79]
  bool UseCommandCom = false;
  bool SwapEms = false;
  bool SwapXms = false;
  uint8_t LogType = 0;  // 0 no log, 1 basic, 2 full
  std::string LogFile;  // string[60]

  // Switches.
  bool ScreenActive = false;
  bool ExitBatch = false;
  bool ProcessTic = false;
  bool TicNewFiles = false;
  bool TicDiff = false;
  bool NetmailToFax = false;
  bool ProcessFaxServer = false;
  bool FaxVip = false;
  bool LocalFax = false;
  bool FaxReceipt = false;
  bool ProcessFaxLog = false;
  bool FaxErrorExit = false;
  bool FaxFiles = false;
  bool ProcessNetmail = false;
  bool NetmailToNetmail = false;
  bool FidoServer = false;
  bool DosServer = false;
  bool AliasServer = false;
  bool FidoMsgServer = false;
  bool FidoPktServer = false;
  bool NotifyErrorInName = false;
  bool NotifyNotInNodelist = false;
  bool NotifyFido = false;
  bool DumpNetmail = false;
  bool KillSent = false;
  bool DelSent = false;
  bool DelBadNetmail = false;
  bool AutoNode = false;
  bool FullQuote = false;
  bool ConvertFiles = false;
  bool IgnoreNodelists = false;
  bool TossUucp = false;
  bool NetmailToEmail = false;
  bool FidoToUucpFiles = false;
  bool UueFilesToVip = false;
  bool ProcessListserver = false;
  bool DumpUucpBundle = false;
  bool UucpVipOnly = false;
  bool LocalVip = false;
  bool ToggleUucpMachines = false;
  bool AliasUucpFidolist = false;
  bool PurgeRe = false;
  bool NotifyUucp = false;
  bool NotifyErrorUucp = false;
  bool BadUucpReply = false;
  bool CcVipOnly = false;
  bool SevenBits = false;
  bool UucpNotification = false;
  bool NotToPostmasters = false;
  bool NewMsgid = false;
  bool NetmailInfoToRfc822 = false;
  bool Rfc822InfoToNetmail = false;
  bool LogCosts = false;
  bool AreaCosts = false;
  bool NotifyBadNews = false;
  bool TossBadNews = false;
  bool ListToPkt = false;
  bool ProcessNews = false;
  bool FastNews = false;
  bool ScanVipUsers = false;
  bool BangStyle = false;
  bool NoPktOrigin = false;
  bool ServerUcosts = false;
  bool NewsNameFromArea = false;
  bool ListNameFromArea = false;
  bool FromUucp = false;
  bool ToUucp = false;
  bool IncludeUucpMail = false;
  bool TrueGateway = false;

  // Lists, addresses, domains and character translation.
  uint8_t MailerType = 0;    // 0 Front-Door, 1 Binkley
  uint8_t Rfc822Header = 0;  // 0 full, 1 partial, 2 none
  std::array<std::string, 10> UucpSpecialUser;  // string[12]
  uint8_t DigestDays = 0;  // bits ALL SUN MON TUE WED THU FRI SAT
  std::array<std::string, 20> Aka;        // string[40]; entry 1 the main address
  std::array<uint8_t, 20> DomainZone{};
  std::array<std::string, 20> Domain;     // string[30]
  std::array<std::string, 20> AkaMatch;   // string[40], "zone:net"
  std::array<uint8_t, 20> AkaMatchAka{};  // 1-based index into Aka
  std::array<char, 20> NodelistId{};
  std::array<char, 128> XlatTable{};      // characters 128 to 255
  TFolder DefaultArea;                    // the template of new message areas

  // TIC section.
  std::string TicMainNode;                   // string[40]
  std::string TicEchoNode;                   // string[40]
  std::array<std::string, 26> TicGroupDesc;  // string[35], groups A to Z
  std::array<std::string, 8> RaidAlias;      // string[8]
  std::string DefaultTicEcho;                // string[51]
  uint8_t FilesBbsTab = 0;
  std::string VirusProgram;  // string[12]
  std::string VirusCommand;  // string[80]
  uint8_t VirusErrorlevel = 0;
  char DifCompressor = 0;
  char DifCharacter = 0;
  std::string TicAliasFile;                        // string[80]
  std::array<std::string, 6> ConvertCompressCmd;   // string[45]
  std::array<std::string, 6> ConvertDecompressCmd; // string[45]
  std::array<std::string, 6> BannerCmd;            // string[45]
  uint16_t TicAreaFlags1 = 0;
  uint16_t TicAreaFlags2 = 0;

  // The bytes last decoded (zeros for a fresh record). A field whose value
  // still equals what these bytes hold is written back from them, so that
  // the unused tails of texts, booleans stored as other non-zero values and
  // the like survive: an unchanged record re-encodes to the same bytes.
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TConfig Decode(const uint8_t* src);
  bool operator==(const TConfig&) const = default;
};

// Error bits of the directory checks; bit 0: the file was not loaded.
using ConfigStatus = uint16_t;
inline constexpr ConfigStatus kConfigNotLoaded = 1;
inline constexpr ConfigStatus kConfigBadMailPath = 2;
inline constexpr ConfigStatus kConfigBadFilePath = 4;
inline constexpr ConfigStatus kConfigBadNodePath = 8;
inline constexpr ConfigStatus kConfigBadMsgBasePath = 16;
inline constexpr ConfigStatus kConfigBadFidoServerPath = 32;
inline constexpr ConfigStatus kConfigBadAreasPath = 64;
inline constexpr ConfigStatus kConfigBadTxtPath = 128;
inline constexpr ConfigStatus kConfigBadPacketPath = 256;
inline constexpr ConfigStatus kConfigBadUueFilePath = 512;
inline constexpr ConfigStatus kConfigBadFileBasePath = 1024;
inline constexpr ConfigStatus kConfigBadFaxDirectory = 4096;
inline constexpr ConfigStatus kConfigBadUucpServerPath = 8192;
inline constexpr ConfigStatus kConfigBadTicDirectory = 16384;
inline constexpr ConfigStatus kConfigBadUucpSpoolPath = 32768;

inline constexpr const char* kConfigNotFoundMessage = "TW.CFG file(s) not found.";

// One checked directory: its bit, its field and the message of its bit.
struct ConfigDirCheck {
  ConfigStatus bit;
  std::string TConfig::*field;
  const char* message;
};
// In the order the directories are tested and reported.
extern const std::array<ConfigDirCheck, 14> kConfigDirChecks;

// Fills `cfg` with the defaults: a record of zero bytes with every default
// value written in. Reads the environment variable TZ and nothing else.
void SetConfigDefaults(TConfig& cfg);

// The configuration directory, ending with a separator. With `search`, the
// first of these that holds TW.CFG: the current directory, the directory
// named by the environment variable TW, the directory of `program_path`.
// When none does, the directory where a new TW.CFG belongs: the TW
// directory, or the current directory when TW is empty (never the
// program's own directory, which for an installed program is a system
// directory). Without `search`, the TW directory, or the current directory
// when TW is empty.
std::string LocateConfigDir(bool search, std::string_view program_path);

// The tools' loader: reads directory + TW.CFG into `cfg`, which holds the
// defaults. Returns 0 when the record was read, kConfigNotLoaded when the
// file is missing, has the wrong size or cannot be read (`cfg` is then
// unchanged). The version tag is not looked at.
ConfigStatus LoadConfig(std::string_view dir, TConfig& cfg);

// The upgrade of an older TW.CFG, run by LoadConfigForSetup on a file of
// the wrong size. The setup program installs its upgrade here; until then
// nothing is upgraded.
enum class ConfigUpgrade {
  kNotOld,    // not an older layout: the file is left as it is
  kUpgraded,  // `cfg` holds the converted record, and the file was rewritten
  kFailed,    // an older layout that could not be converted safely: the
              // file is left as it is, and nothing may be saved over it
};
using ConfigUpgradeFn = ConfigUpgrade (*)(std::string_view dir, TConfig& cfg);
extern ConfigUpgradeFn UpgradeOldConfig;
ConfigUpgrade NoConfigUpgrade(std::string_view dir, TConfig& cfg);

// What LoadConfigForSetup found.
enum class ConfigLoad {
  kLoaded,    // the record was read
  kNotFound,  // no TW.CFG: the defaults stay
  kUpgraded,  // an older file was converted
  kUnusable,  // TW.CFG is there but could not be used: the defaults stay
  kUpgradeFailed,  // an older TW.CFG that could not be converted: the
                   // defaults stay, and saving would lose the old file
};

// The setup program's loader. Sets `modified` when the record in memory
// differs from the file (an old version tag was replaced) or no usable
// file exists, and clears `status` when the record was read. It first
// removes the temporary files that killed saves left in the directory
// (RemoveStaleTempFiles).
ConfigLoad LoadConfigForSetup(std::string_view dir, TConfig& cfg, bool& modified,
                              ConfigStatus& status);

// Writes `cfg` as directory + TW.CFG, with the version tag set and the
// directories checked (CheckConfigDirs) first. The new file is written
// beside the old one, flushed and renamed over it, so that a failed save
// leaves the old file whole. Saves are serialised by an exclusive lock on
// TWCFG.LCK beside TW.CFG, held from reading the file as it is now to the
// rename; the fields that `cfg` changed since it was read (against
// cfg.raw) go over that file, and every other field keeps what another
// program (twsetup --set, another twsetup) stored meanwhile; `cfg` then
// holds the record as saved. Returns false, with `cfg` and `status`
// unchanged and nothing written, when the file cannot be created (the
// directory is missing or not writable, or TW.CFG is read-only). A write
// error (a full disk) throws DosError.
bool SaveConfig(std::string_view dir, TConfig& cfg, ConfigStatus& status);

// Tests every directory field in table order: an existing directory gets
// its trailing backslash; a missing one sets its bit. Never clears bits.
void CheckConfigDirs(TConfig& cfg, ConfigStatus& status);

// Shows (and logs, by LogType) one message per set bit.
void ReportConfigDirs(const TConfig& cfg, ConfigStatus status);

}  // namespace tw
