// The app's serializable record classes as C# declares them: public fields only, C#'s defaults.
// Compiled into one library per name a test needs ("Assembly-CSharp", and another build's name).
using System;

[Serializable]
public class CookData {
  public int CraftAmount;
  public float DurationRemain;
}

[Serializable]
public class WheelData {
  public string time;
  public string itemType;
  public int itemNum;
  public int multiple;
}

[Serializable]
public class FocusData {
  public long FinishedDate;
  public int FocusMinute;
  public string productType;
  public int productNormalNum;
  public int productBonusNum;
  public int experience;
}

[Serializable]
public class RewardData {
  public int dayIndex;
  public string claimDate;
  public bool isClaimed;
  public string itemType;
  public int itemNum;
  public int CoinNum;
  public int GemNum;
  public int ExpNum;
}

[Serializable]
public class TodoData {
  public int onlyID;
  public string content;
  public int isFinished;
  public string FinishedDate;
  public int order;
}
